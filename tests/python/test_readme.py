"""The README's Python example and its Octave twin print the same numbers, the ones it says."""
import os
import pathlib
import re
import subprocess
import sys

import pytest

README = pathlib.Path(__file__).resolve().parents[2] / "README.md"
HEADING = "The same numbers from Python and from Octave:"


def twin_blocks():
    text = README.read_text()
    rest = text[text.index(HEADING):]
    python = re.search(r"```python\n(.*?)```", rest, re.S).group(1)
    octave = re.search(r"```octave\n(.*?)```", rest, re.S).group(1)
    promised = re.search(r"Both print `([^`]*)`\s+and the frames `([^`]*)`", rest)
    return python, octave, promised.group(1).split() + promised.group(2).split()


def numbers(printed):
    return re.sub(r"[\[\]]", " ", printed).split()


def test_python_example_prints_what_the_readme_says():
    python, _, promised = twin_blocks()
    run = subprocess.run([sys.executable, "-c", python], capture_output=True, text=True,
                         check=True)
    assert numbers(run.stdout) == promised


@pytest.mark.skipif("MEXSIG_MEX_DIR" not in os.environ, reason="no plug-ins built")
def test_octave_twin_prints_the_same():
    _, octave, promised = twin_blocks()
    octave = octave.replace("addpath('build/mex')",
                            "addpath('%s')" % os.environ["MEXSIG_MEX_DIR"])
    run = subprocess.run(["octave-cli", "--no-gui", "--norc", "--quiet", "--no-window-system",
                          "--no-history", "--eval", octave],
                         capture_output=True, text=True, check=True)
    assert numbers(run.stdout) == promised
