## plugins = hostile_plugins ()
## The description of every plug-in that is built, from its hostile_<name>.m. A built plug-in
## without a description is an error, so that no plug-in escapes the hostile suite.
function plugins = hostile_plugins ()
  plugins = {};
  for name = {'biqchain', 'levrin', 'unlevrin', 'pathfit'}
    if exist (name{1}) == 3
      describe = ['hostile_' name{1}];
      if ! exist (describe, 'file')
        error ('hostile_plugins: %s is built but %s.m does not describe it', name{1}, describe);
      end
      plugins{end+1} = feval (describe);
    end
  end
  if isempty (plugins)
    error ('hostile_plugins: no plug-in is on the path');
  end
end
