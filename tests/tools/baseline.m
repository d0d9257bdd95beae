## What the Octave suites make Octave do, without one of our plug-ins: load the helpers, build
## every hostile value, catch errors inside evalc, and run test() on a block file.
addpath (fullfile (fileparts (mfilename ('fullpath')), '..', 'octave'));
for f = dir (fullfile (fileparts (mfilename ('fullpath')), '..', 'octave', '*.m'))'
  [~, name] = fileparts (f.name);
  try
    nargin (name);
  catch
  end
end
cases = hostile_classes (ones (3, 2));
[printed, err] = mexcall (@() error ('baseline: raised'), 1);
same_bits (1, 1);
obj = hostile_object ();
m = containers.Map ();
test (fullfile (fileparts (mfilename ('fullpath')), 'baseline_blocks.m'), 'quiet', stdout);
if exist ('rangeprobe') == 3
  for k = 1:3
    rangeprobe (1:4);
  end
end
