"""The module reproduces every golden hash recorded from the kernels on x86-64."""
from pathlib import Path

import mexsig

from golden_cases import all_cases, fnv, read_golden

GOLDEN = read_golden(Path(__file__).resolve().parents[1] / "golden" / "golden.txt")


def test_every_golden_case_gives_the_recorded_bits():
    checked, refused = [], []
    for name, run in all_cases():
        if run is None:
            refused.append(name)
            continue
        assert fnv(run(mexsig)) == GOLDEN[name], name
        checked.append(name)
    # Empty signals are refused ("Input array is empty"); everything else is checked.
    assert all(name.endswith("x0") for name in refused)
    assert set(checked) | set(refused) == {n for n in GOLDEN if not n.startswith("extended/")}
