## Moves each plug-in's help file beside its compiled file, where `help` and `test` find it.
function post_install (desc)
  for name = {"biqchain", "levrin", "unlevrin", "pathfit"}
    help = fullfile (desc.dir, [name{1} ".m"]);
    built = [dir(fullfile (desc.dir, "*", [name{1} ".mex"])); ...
             dir(fullfile (desc.dir, "*", [name{1} ".oct"]))];
    if (isempty (built))
      error ("mexsig: %s was not built", name{1});
    endif
    movefile (help, built(1).folder);
  endfor
end
