"""The Octave plug-ins as a peer: a batch of calls runs in one octave-cli against the built MEX
files (MEXSIG_MEX_DIR), with the arguments and results passed as raw little-endian doubles."""
import subprocess
import tempfile
from pathlib import Path

import numpy as np


def _write(path, array):
    array = np.asarray(array, dtype=np.float64)
    if array.ndim == 1:
        array = array.reshape(1, -1)
    header = np.array(array.shape, dtype="<f8")
    with open(path, "wb") as f:
        f.write(header.tobytes() + np.asfortranarray(array).astype("<f8").tobytes(order="F"))


def _read(path):
    data = np.fromfile(path, "<f8")
    rows, cols = int(data[0]), int(data[1])
    return data[2:].reshape((rows, cols), order="F")


class Call:
    """One call [out{1:nout}] = name(args{:}); after run_calls: outputs, printed, failed."""

    def __init__(self, name, args, nout):
        self.name, self.args, self.nout = name, args, nout
        self.outputs, self.printed, self.failed = None, None, None


def run_calls(mex_dir, calls):
    with tempfile.TemporaryDirectory() as tmp:
        tmp = Path(tmp)
        lines = [f"addpath('{mex_dir}');",
                 "function a = rd(f), h = fopen(f); s = fread(h, 2, 'double', 0, 'ieee-le');"
                 " a = reshape(fread(h, prod(s), 'double', 0, 'ieee-le'), s(1), s(2)); fclose(h); end",
                 "function wr(f, a), h = fopen(f, 'w'); fwrite(h, [size(a) a(:)'], 'double', 0,"
                 " 'ieee-le'); fclose(h); end"]
        for i, call in enumerate(calls):
            for j, arg in enumerate(call.args):
                _write(tmp / f"{i}_in{j}", arg)
            reads = ", ".join(f"rd('{tmp / f'{i}_in{j}'}')" for j in range(len(call.args)))
            lines += [f"args = {{{reads}}}; out = cell(1, {call.nout}); failed = 0;",
                      f"printed = evalc('try, [out{{:}}] = {call.name}(args{{:}}); catch, failed = 1; end');",
                      f"h = fopen('{tmp / f'{i}_printed'}', 'w'); fprintf(h, '%s', printed); fclose(h);",
                      f"wr('{tmp / f'{i}_failed'}', failed);",
                      f"if ~failed, for k = 1:{call.nout}, wr(sprintf('{tmp / f'{i}_out'}%d', k), out{{k}}); end, end"]
        script = tmp / "calls.m"
        script.write_text("1;\n" + "\n".join(lines) + "\n")
        subprocess.run(["octave-cli", "--no-gui", "--norc", "--quiet", "--no-window-system",
                        str(script)], check=True, timeout=300)
        for i, call in enumerate(calls):
            call.printed = (tmp / f"{i}_printed").read_text()
            call.failed = bool(_read(tmp / f"{i}_failed")[0, 0])
            if not call.failed:
                call.outputs = [_read(tmp / f"{i}_out{k}") for k in range(1, call.nout + 1)]
    return calls
