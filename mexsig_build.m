function mexsig_build(folder)
%MEXSIG_BUILD  Compile the mexsig plug-ins with this host's mex command.
%   mexsig_build(FOLDER) compiles biqchain, levrin, unlevrin and pathfit into FOLDER and puts
%   their help files beside them, for users without CMake; then addpath(FOLDER).
%
%   Runs in GNU Octave and in MATLAB on Linux and macOS (it calls sh). Every plug-in gets the
%   floating-point flags that tools/fpflags.sh prints, the one place that holds them, after
%   the host's own flags, and then -std=c++17.
%
%   Example:
%       mexsig_build('~/mexsig')
%       addpath('~/mexsig')
if nargin ~= 1 || ~ischar(folder)
    error('usage: mexsig_build(folder)');
end
top = fileparts(mfilename('fullpath'));
inOctave = exist('OCTAVE_VERSION', 'builtin') > 0;
if exist(folder, 'dir') ~= 7
    mkdir(folder);
end

% The script probes the compiler with the host's own flags.
if inOctave
    probe = sprintf('''%s'' %s', strtrim(mkoctfile('-p', 'CXX')), strtrim(mkoctfile('-p', 'CXXFLAGS')));
else
    probe = matlabCompiler();
end
% Its notes (why a flag is added) go to stderr, which MATLAB's system would mix into the flags.
notes = [tempname() '.txt'];
[status, flags] = system(sprintf('sh ''%s'' %s 2>''%s''', fullfile(top, 'tools', 'fpflags.sh'), probe, notes));
if exist(notes, 'file') == 2
    fprintf('%s', fileread(notes));
    delete(notes);
end
if status ~= 0
    error('mexsig_build: tools/fpflags.sh failed');
end
flags = strtrim(flags);

exports = exportOptions(top);
names = {'biqchain', 'levrin', 'unlevrin', 'pathfit'};
for i = 1:numel(names)
    sources = {fullfile(top, 'src', 'mex', [names{i} '.cpp']), ...
               fullfile(top, 'src', 'mex', 'mexversion.c')};
    if inOctave
        buildInOctave(sources, fullfile(folder, [names{i} '.mex']), flags);
    else
        mex(['CXXFLAGS=$CXXFLAGS ' flags ' -std=c++17'], ['CFLAGS=$CFLAGS ' flags], ...
            exports{:}, '-outdir', folder, sources{:});
    end
    copyfile(fullfile(top, 'inst', [names{i} '.m']), folder);
end
end

function buildInOctave(sources, output, flags)
% Octave's mex takes its flags from the environment in place of its own: keep the host's in
% front, and put the environment back as it was.
saved = {getenv('CXXFLAGS'), getenv('CFLAGS')};
restore = onCleanup(@() cellfun(@setenv, {'CXXFLAGS', 'CFLAGS'}, saved));
setenv('CXXFLAGS', [strtrim(mkoctfile('-p', 'CXXFLAGS')) ' ' flags ' -std=c++17']);
setenv('CFLAGS', [strtrim(mkoctfile('-p', 'CFLAGS')) ' ' flags]);
mex(sources{:}, '-o', output);
end

function cxx = matlabCompiler()
% The C++ compiler MATLAB's mex has selected, g++ where it cannot say.
cxx = 'g++';
try
    config = mex.getCompilerConfigurations('C++', 'Selected');
    cxx = ['''' config(1).Details.CompilerExecutable ''''];
catch
end
end

function options = exportOptions(top)
% MATLAB links with its own export script, which would hide mexVersion and the pathfit kernel:
% on Linux, src/mex/exports.map takes its place, so the plug-ins export what Octave's build does.
options = {};
if isunix() && ~ismac()
    map = ['-Wl,--version-script,' fullfile(top, 'src', 'mex', 'exports.map')];
    options = {['LINKEXPORT=' map], ['LINKEXPORTVER=' map]};
end
end
