"""biqchain against scipy.signal.sosfilt, which computes the same section update: row c of the
output must equal sosfilt over the first c + 1 sections, and the state its final state, byte for
byte. Usage: /usr/bin/python3 sosfilt_peer.py MEX_DIR"""
import os
import subprocess
import sys
import tempfile

import numpy as np
from scipy import signal

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "python"))
from signals import stable_sections  # noqa: E402  (the Python tests' own sections)


def run_biqchain(mex_dir, x, coeffs, state):
    with tempfile.TemporaryDirectory() as tmp:
        paths = {name: os.path.join(tmp, name) for name in ("x", "k", "s", "y", "t")}
        x.astype("<f8").tofile(paths["x"])
        coeffs.T.astype("<f8").tofile(paths["k"])  # column by column, as the host stores it
        state.T.astype("<f8").tofile(paths["s"])
        c, n = coeffs.shape[0], x.size
        script = f"""
            addpath('{mex_dir}');
            rd = @(f, m, n) reshape(fread(fopen(f), m * n, 'double', 0, 'ieee-le'), m, n);
            [y, t] = biqchain(rd('{paths['x']}', 1, {n}), rd('{paths['k']}', {c}, 5), rd('{paths['s']}', {c}, 2));
            f = fopen('{paths['y']}', 'w'); fwrite(f, y, 'double', 0, 'ieee-le'); fclose(f);
            f = fopen('{paths['t']}', 'w'); fwrite(f, t, 'double', 0, 'ieee-le'); fclose(f);
        """
        subprocess.run(["octave-cli", "--no-gui", "--norc", "--quiet", "--no-window-system",
                        "--eval", script], check=True, stderr=subprocess.DEVNULL)
        y = np.fromfile(paths["y"], "<f8").reshape(n, c).T
        t = np.fromfile(paths["t"], "<f8").reshape(2, c).T
        return y, t


def main():
    mex_dir = sys.argv[1]
    rng = np.random.default_rng(2024)
    failures = 0
    checks = 0
    for count, samples, from_rest in ((1, 500, True), (5, 4000, False), (12, 2500, False)):
        _, sos = stable_sections(rng, count)
        x = rng.standard_normal(samples)
        zi = np.zeros((count, 2)) if from_rest else rng.standard_normal((count, 2)) * 0.5
        coeffs = np.column_stack([sos[:, 0], sos[:, 1], sos[:, 2], sos[:, 4], sos[:, 5]])
        y, state = run_biqchain(mex_dir, x, coeffs, zi)
        for c in range(count):
            want, zf = signal.sosfilt(sos[: c + 1], x, zi=zi[: c + 1].copy())
            checks += 1
            if want.tobytes() != y[c].tobytes():
                failures += 1
                print(f"C={count}: row {c} differs from sosfilt of {c + 1} sections")
        checks += 1
        if zf.tobytes() != np.ascontiguousarray(state).tobytes():
            failures += 1
            print(f"C={count}: final state differs from sosfilt's")
    print(f"{checks - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
