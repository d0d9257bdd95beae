## outcomes = frontend_outcomes (dir)
## The calls of the hostile suite's tables, every class in every argument position, the plain call
## forms with every count of results and a result too large to create, made on the plug-ins in
## dir alone, with what a user sees of each: what it printed, its error (text, identifier, stack
## depth), its results and the `ans` of a call as a statement; then each plug-in's help text.
## Two front ends must give the same outcomes.
function outcomes = frontend_outcomes (dir)
  addpath (dir);
  clear -f biqchain levrin unlevrin pathfit;
  unwind_protect
    outcomes = {};
    plugins = hostile_plugins ();
    for k = 1:numel (plugins)
      p = plugins{k};
      ## Every count of results for the plain call forms, the table's own count for the rest.
      counts = 0:p.nout + 1;
      calls = {{'valid', p.args, counts}; {'no argument', {}, counts};
               {'char first', [{'abc'}, p.args(2:end)], counts}};
      for c = 1:rows (p.cases)
        calls(end+1) = {p.cases(c, 1:3)};
      end
      ## 16 TB of results fail to allocate, unless the system promises memory it does not have.
      if ! strcmp (strtrim (fileread ('/proc/sys/vm/overcommit_memory')), '1')
        huge = struct ('biqchain', {{zeros(1, 2e6), zeros(1e6, 5)}}, ...
                       'levrin', {{zeros(1e6, 1), ones(2, 2e6)}}, ...
                       'unlevrin', {{zeros(1e6, 1), ones(2, 2e6)}});
        if isfield (huge, p.name)
          calls(end+1) = {{'results too large', huge.(p.name), 2}};
        end
      end
      for pos = 1:numel (p.args)
        classes = hostile_classes (p.args{pos});
        for c = 1:rows (classes)
          args = p.args;
          args{pos} = classes{c, 2};
          calls(end+1) = {{sprintf('%s as argument %d', classes{c, 1}, pos), args, [0 p.nout]}};
        end
      end
      for c = 1:numel (calls)
        [label, args, nouts] = calls{c}{:};
        for nout = nouts
          outcomes(end+1, :) = {sprintf('%s, %s, %d results', p.name, label, nout), ...
                                outcome(p.fn, args, nout)};
        end
      end
      outcomes(end+1, :) = {[p.name ' help'], get_help_text(p.name)};
    end
  unwind_protect_cleanup
    rmpath (dir);
    clear -f biqchain levrin unlevrin pathfit;
  end_unwind_protect
end

function o = outcome (f, args, nout)
  err = [];
  outs = cell (1, nout);
  clear ans;
  if nout == 0
    printed = evalc ('try, f (args{:}); catch err, end');
  else
    printed = evalc ('try, [outs{1:nout}] = f (args{:}); catch err, end');
  end
  o.printed = printed;
  o.error = {};
  o.results = {};
  if ! isempty (err)
    ## What a failed assignment left in outs is Octave's, not the plug-in's.
    o.error = {err.message, err.identifier, numel(err.stack)};
  else
    o.results = cellfun (@describe, outs, 'UniformOutput', false);
  end
  o.ans = {};
  if exist ('ans', 'var')
    o.ans = {describe(ans)};
  end
end

## Class, size and bytes of a result (any NaN as the one NaN); a slot left undefined is 'undefined'.
function d = describe (v)
  try
    d = {class(v), size(v)};
  catch
    d = 'undefined';
    return;
  end
  if isa (v, 'double') && isreal (v)
    v(isnan (v)) = NaN;
    d{end+1} = typecast (v(:), 'uint64');
  end
end
