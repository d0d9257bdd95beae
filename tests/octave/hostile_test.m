## Every plug-in against arguments no caller should pass: each call either gives its documented
## result or prints one line and raises the plug-in's error, and the host goes on unharmed.

%!shared plugins, light
%! plugins = hostile_plugins ();
%! for k = 1:numel (plugins)
%!   [~, e, plugins{k}.golden] = mexcall (@() plugins{k}.fn (plugins{k}.args{:}), plugins{k}.nout);
%!   assert (e, '');
%! end
%! ## Under valgrind and the sanitizers the long runs are left out: they prove nothing more there.
%! light = ! isempty (getenv ('MEXSIG_HOSTILE_LIGHT'));

%!test
%! ## Each class other than real, full double, in every argument position: one line, then the
%! ## error; a character array first is the documented silent return.
%! for k = 1:numel (plugins)
%!   p = plugins{k};
%!   for pos = 1:numel (p.args)
%!     cases = hostile_classes (p.args{pos});
%!     for c = 1:rows (cases)
%!       args = p.args;
%!       args{pos} = cases{c, 2};
%!       what = sprintf ('%s, %s as argument %d', p.name, cases{c, 1}, pos);
%!       if pos == 1 && ischar (cases{c, 2}) && p.charReturns
%!         [printed, err] = hostile_run (p, args, 0);
%!         assert ({printed, err}, {'', ''}, what);
%!       else
%!         [printed, err] = hostile_run (p, args, p.nout);
%!         assert (err, p.err, what);
%!         assert (! isempty (regexp (printed, '^[^\n]+\n$', 'once')), '%s printed "%s"', what, printed);
%!       end
%!     end
%!   end
%! end

%!test
%! ## Each plug-in's own table: shapes, counts, aliased and special values.
%! for k = 1:numel (plugins)
%!   p = plugins{k};
%!   for c = 1:rows (p.cases)
%!     [label, args, nout, expect] = p.cases{c, :};
%!     what = [p.name ', ' label];
%!     [printed, err, outs] = hostile_run (p, args, nout);
%!     if ischar (expect)
%!       assert ({printed, err}, {expect, p.err}, what);
%!     elseif iscell (expect)
%!       assert ({printed, err}, {'', ''}, what);
%!       [~, ~, want] = mexcall (@() p.fn (expect{2:end}), nout);
%!       assert (all (cellfun (@same_bits, outs, want)), what);
%!     else
%!       assert (err, '', what);
%!       assert (expect (outs, args{:}), what);
%!     end
%!   end
%! end

%!test
%! ## Thousands of calls, a quarter of them failing after their results exist, others refused
%! ## early: the host's memory stays flat.
%! if light
%!   return;
%! end
%! rss = @() str2double (regexp (fileread ('/proc/self/status'), 'VmRSS:\s*(\d+)', 'tokens', 'once'){1});
%! for k = 1:numel (plugins)
%!   p = plugins{k};
%!   calls = [{p.args}, p.failing, {[{int8(1)}, p.args(2:end)]}];
%!   for round = 1:2
%!     if round == 2
%!       start = rss ();
%!     end
%!     for n = 1:2000
%!       args = calls{mod (n, numel (calls)) + 1};
%!       evalc ('try, [~] = p.fn (args{:}); catch, end');
%!     end
%!   end
%!   grown = rss () - start;
%!   assert (grown < 2048, '%s: resident memory grew by %d kB over 2000 calls', p.name, grown);
%! end
