"""The module against the Octave plug-ins on the same data: the same results, and every refusal
with the text the plug-in prints."""
import numpy as np
import pytest

import mexsig
from conftest import same_bits
from plugins import Call, run_calls
from signals import gains, stable_sections, with_specials


def result_cases(rng):
    """(plug-in call, the module's results as the plug-in returns them)."""
    k, _ = stable_sections(rng, 7)
    x = rng.standard_normal(3000)
    s = rng.uniform(-0.5, 0.5, (7, 2))
    wild = with_specials(rng, rng.standard_normal(200), 12)
    g = gains(rng, 3)
    y = rng.standard_normal((9, 2000))
    st = rng.uniform(0.0, 0.5, (9, 3))
    f1, f2 = rng.standard_normal((3, 300)), rng.standard_normal((3, 280))
    short, tall = rng.standard_normal((2, 40)), rng.standard_normal((2, 9))
    noisy = with_specials(rng, y[:5, :100], 9)

    def as_plugin_path(error, p1, p2):
        return [np.array([[error]]), (p1 + 1.0).reshape(1, -1), (p2 + 1.0).reshape(1, -1)]

    return [
        (Call("biqchain", [x, k, s], 2), list(mexsig.biqchain(x, k, s))),
        (Call("biqchain", [wild, k], 2), list(mexsig.biqchain(wild, k))),
        (Call("biqchain", [x[:50], np.zeros((0, 5))], 2), list(mexsig.biqchain(x[:50], np.zeros((0, 5))))),
        (Call("levrin", [y, g, st], 2), list(mexsig.levrin(y, g, st))),
        (Call("levrin", [noisy, g], 2), list(mexsig.levrin(noisy, g))),
        (Call("unlevrin", [y, g, st], 2), list(mexsig.unlevrin(y, g, st))),
        (Call("pathfit", [f1, f2], 3), as_plugin_path(*mexsig.pathfit(f1, f2))),
        (Call("pathfit", [short, tall], 3), as_plugin_path(*mexsig.pathfit(short, tall))),
    ]


def test_results_equal_the_plugins(mex_dir, rng):
    cases = result_cases(rng)
    calls = run_calls(mex_dir, [call for call, _ in cases])
    for call, (_, ours) in zip(calls, cases):
        assert not call.failed, call.printed
        assert len(ours) == len(call.outputs)
        for theirs, mine in zip(call.outputs, ours):
            assert same_bits(np.asarray(mine, dtype=np.float64), theirs), call.name


# (plug-in, arguments): each refused by both, the module raising ValueError with the text the
# plug-in prints (less its final line end).
REFUSALS = [
    ("biqchain", [np.zeros(0), np.ones((2, 5))]),
    ("biqchain", [np.ones(8), np.ones((2, 4))]),
    ("biqchain", [np.ones(8), np.ones((2, 6))]),
    ("biqchain", [np.ones(8), np.ones((2, 5)), np.zeros((3, 2))]),
    ("biqchain", [np.ones(8), np.ones((4, 5)), np.zeros((4, 3))]),
    ("biqchain", [np.ones(8), np.zeros((0, 5)), np.zeros((2, 2))]),
    ("levrin", [np.zeros((0, 5)), np.ones((2, 2))]),
    ("levrin", [np.zeros((3, 0)), np.ones((3, 2))]),  # empty input reported before bad coeffs
    ("levrin", [np.ones((3, 5)), np.ones((3, 2))]),
    ("levrin", [np.ones((3, 5)), np.ones((1, 2))]),
    ("levrin", [np.ones((3, 5)), np.ones((2, 0))]),
    ("levrin", [np.ones((4, 5)), np.ones((2, 2)), np.zeros((2, 4))]),
    ("unlevrin", [np.ones((4, 5)), np.ones((2, 2)), np.zeros((4, 3))]),
    ("unlevrin", [np.ones((3, 5)), np.ones((3, 2))]),
    ("pathfit", [np.ones((3, 10)), np.ones((4, 12))]),
    ("pathfit", [np.ones((2, 1)), np.ones((2, 5))]),
    ("pathfit", [np.ones((1, 5)), np.ones((1, 32768))]),
]


def test_refusals_carry_the_plugin_texts(mex_dir, capfd):
    ours = []
    for name, args in REFUSALS:
        # biqchain takes its samples as one vector; the plug-in sees the same elements.
        call_args = [args[0].ravel(order="F")] + args[1:] if name == "biqchain" else args
        with pytest.raises(ValueError) as refused:
            getattr(mexsig, name)(*call_args)
        ours.append(str(refused.value))
    assert capfd.readouterr() == ("", ""), "a refusal printed"
    calls = run_calls(mex_dir, [Call(name, args, 2) for name, args in REFUSALS])
    for (name, args), text, call in zip(REFUSALS, ours, calls):
        assert call.failed, name
        assert call.printed in (text, text + "\n"), (name, [a.shape for a in args])
