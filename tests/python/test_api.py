"""The Python side of the module: layouts and casts, its own refusals, out= and state_out=,
states never written unless asked, pieces equal to the whole, and pathfit's 0-based paths."""
import numpy as np
import pytest

import mexsig
from conftest import same_bits
from signals import gains, stable_sections


@pytest.fixture
def data(rng):
    k, _ = stable_sections(rng, 5)
    return {
        "x": rng.standard_normal(700),
        "k": k,
        "s": rng.uniform(-0.5, 0.5, (5, 2)),
        "y": rng.standard_normal((6, 500)),
        "g": gains(rng, 3),
        "t": rng.uniform(0.0, 0.5, (6, 3)),
        "f1": rng.standard_normal((3, 60)),
        "f2": rng.standard_normal((3, 45)),
    }


def calls(d):
    """name -> (function, positional arguments) for one call of each function."""
    return {
        "biqchain": (mexsig.biqchain, [d["x"], d["k"], d["s"]]),
        "levrin": (mexsig.levrin, [d["y"], d["g"], d["t"]]),
        "unlevrin": (mexsig.unlevrin, [d["y"], d["g"], d["t"]]),
        "pathfit": (mexsig.pathfit, [d["f1"], d["f2"]]),
    }


def assert_same_results(a, b):
    assert len(a) == len(b)
    for u, v in zip(a, b):
        assert same_bits(np.asarray(u), np.asarray(v))


RELAYOUTS = {
    "C order": lambda a: np.ascontiguousarray(a),
    "strided": lambda a: np.repeat(a, 2, axis=-1)[..., ::2],
    "big-endian": lambda a: a.astype(">f8"),
    "nested lists": lambda a: a.tolist(),
}


@pytest.mark.parametrize("name", ["biqchain", "levrin", "unlevrin", "pathfit"])
@pytest.mark.parametrize("relayout", list(RELAYOUTS))
def test_any_layout_gives_the_same_bits(data, name, relayout):
    function, args = calls(data)[name]
    want = function(*args)
    assert_same_results(function(*[RELAYOUTS[relayout](a) for a in args]), want)


@pytest.mark.parametrize("dtype", [np.int8, np.int64, np.uint16, np.float16, np.float32, bool])
def test_safe_casts_are_accepted(data, dtype):
    small = {n: (np.round(a * 3) if dtype not in (bool,) else a > 0).astype(dtype)
             for n, a in data.items()}
    for name, (function, args) in calls(small).items():
        exact = [a.astype(np.float64) for a in args]
        assert_same_results(function(*args), function(*exact))


@pytest.mark.parametrize("bad", [
    lambda a: a.astype(np.complex128),
    lambda a: a.astype(object),
    lambda a: a.astype(np.longdouble),
    lambda a: a.astype(str),
])
def test_unsafe_types_raise_type_error(data, bad):
    for name, (function, args) in calls(data).items():
        for position in range(len(args)):
            changed = list(args)
            changed[position] = bad(args[position])
            with pytest.raises(TypeError):
                function(*changed)


@pytest.mark.parametrize("name, position, shape", [
    ("biqchain", 0, (2, 3)), ("biqchain", 0, ()), ("biqchain", 1, (5,)),
    ("biqchain", 2, (10,)), ("levrin", 0, (6,)), ("levrin", 1, (2, 3, 1)),
    ("unlevrin", 2, (18,)), ("pathfit", 0, (60,)), ("pathfit", 1, (3, 45, 1)),
])
def test_wrong_dimension_counts_raise_value_error(data, name, position, shape):
    function, args = calls(data)[name]
    args[position] = np.ones(shape)
    with pytest.raises(ValueError, match="must be"):
        function(*args)


@pytest.mark.parametrize("name", ["biqchain", "levrin", "unlevrin"])
def test_out_and_state_out_receive_the_results(data, name):
    function, args = calls(data)[name]
    want_y, want_s = function(*args)
    out = np.full(want_y.shape, np.nan, order="F")
    state_out = np.full(want_s.shape, np.nan, order="F")
    y, s = function(*args, out=out, state_out=state_out)
    assert y is out and s is state_out
    assert same_bits(out, want_y) and same_bits(state_out, want_s)
    for result in (want_y, want_s):
        assert result.dtype == np.float64 and result.flags.f_contiguous


def wrong_destinations(shape):
    good = lambda: np.full(shape, 7.0, order="F")
    return {
        "float32": np.full(shape, 7.0, np.float32, order="F"),
        "C order": np.full(shape, 7.0, order="C") if min(shape) > 1 else None,
        "shape": np.full((shape[0] + 1, shape[1]), 7.0, order="F"),
        "read-only": (lambda a: (a.setflags(write=False), a)[1])(good()),
        "strided": np.full((shape[0], 2 * shape[1]), 7.0, order="F")[:, ::2],
        "list": [[7.0] * shape[1]] * shape[0],
    }


@pytest.mark.parametrize("name", ["biqchain", "levrin", "unlevrin"])
@pytest.mark.parametrize("keyword", ["out", "state_out"])
def test_a_wrong_destination_raises_and_nothing_is_written(data, name, keyword):
    function, args = calls(data)[name]
    y, s = function(*args)
    other = "state_out" if keyword == "out" else "out"
    for label, wrong in wrong_destinations((y if keyword == "out" else s).shape).items():
        if wrong is None:
            continue
        bystander = np.full((s if keyword == "out" else y).shape, 7.0, order="F")
        before = np.array(wrong, copy=True)
        with pytest.raises(ValueError, match=keyword):
            function(*args, **{keyword: wrong, other: bystander})
        assert same_bits(np.asarray(wrong), before), label
        assert (bystander == 7.0).all(), label


@pytest.mark.parametrize("name", ["biqchain", "levrin"])
def test_a_refused_call_writes_no_destination(data, name):
    function, args = calls(data)[name]
    y, s = function(*args)
    out, state_out = np.full(y.shape, 7.0, order="F"), np.full(s.shape, 7.0, order="F")
    with pytest.raises(ValueError, match="bad state"):
        function(args[0], args[1], np.ones((9, 9)), out=out, state_out=state_out)
    with pytest.raises(ValueError, match="share memory"):
        function(*args, out=out, state_out=out[:, : s.shape[1]])
    assert (out == 7.0).all() and (state_out == 7.0).all()


@pytest.mark.parametrize("name", ["biqchain", "levrin", "unlevrin"])
def test_state_is_read_only_unless_it_is_the_destination(data, name):
    function, args = calls(data)[name]
    state = np.asfortranarray(args[2])
    kept = state.copy()
    y, s = function(args[0], args[1], state)
    assert s is not state and same_bits(state, kept)
    _, t = function(args[0], args[1], state, state_out=state)
    assert t is state and same_bits(state, s)


@pytest.mark.parametrize("name", ["biqchain", "levrin", "unlevrin"])
def test_destinations_overlapping_inputs_give_the_same_bits(data, name):
    function, args = calls(data)[name]
    want_y, want_s = function(*args)
    if name == "biqchain":
        # A single section's output row is the length of the signal: write it over the signal.
        x = np.array(args[0], copy=True)
        one = args[1][:1]
        want = function(x, one)
        got = function(x, one, out=x.reshape(1, -1, order="F"))
        assert same_bits(got[0], want[0]) and same_bits(x, want[0][0])
    else:
        x = np.array(args[0], order="F")
        y, s = function(x, args[1], args[2], out=x)
        assert y is x and same_bits(x, want_y) and same_bits(s, want_s)


def split(x, cuts):
    edges = [0, *cuts, x.shape[-1]]
    return [x[..., a:b] for a, b in zip(edges, edges[1:])]


@pytest.mark.parametrize("name", ["biqchain", "levrin", "unlevrin"])
@pytest.mark.parametrize("cuts", [[1], [250, 251, 499], [37, 100, 400]])
def test_pieces_with_the_state_handed_on_equal_the_whole(data, name, cuts):
    function, args = calls(data)[name]
    whole_y, whole_s = function(*args)
    state, outputs = args[2], []
    for piece in split(args[0], cuts):
        y, state = function(piece, args[1], state)
        outputs.append(y)
    assert same_bits(np.concatenate(outputs, axis=1), whole_y) and same_bits(state, whole_s)

    # The same stream without allocations: one output block and the state advanced in place.
    state = np.array(args[2], order="F")
    block = np.empty((whole_y.shape[0], cuts[0]), order="F")
    y, _ = function(args[0][..., : cuts[0]], args[1], state, out=block, state_out=state)
    assert same_bits(block, whole_y[:, : cuts[0]])


def test_no_state_means_from_rest(data):
    assert_same_results(mexsig.biqchain(data["x"], data["k"]),
                        mexsig.biqchain(data["x"], data["k"], np.zeros((5, 2))))
    assert_same_results(mexsig.levrin(data["y"], data["g"]),
                        mexsig.levrin(data["y"], data["g"], np.zeros((6, 3))))


def test_no_sections_give_an_empty_output():
    y, s = mexsig.biqchain(np.ones(4), np.zeros((0, 5)))
    assert y.shape == (0, 4) and s.shape == (0, 2)


@pytest.mark.parametrize("s1, s2, error, p1, p2", [
    ([[0, 1, 2, 3]], [[0, 1, 3]], 1.0, [0, 1, 2, 2], [0, 1, 2]),
    (np.arange(10.0).reshape(2, 5), np.arange(10.0).reshape(2, 5), 0.0, range(5), range(5)),
    # no path reaches the last cell: frames the back-tracking never visits read -1
    ([[0, 1, 2, 3, 4]], [[0, 1, 2]], float(np.finfo(np.float32).max), [-1, -1, 0, 1, 2], [2, 3, 4]),
    (np.zeros((0, 4)), np.zeros((0, 5)), None, None, None),
])
def test_pathfit_paths_count_from_zero(s1, s2, error, p1, p2):
    e, q1, q2 = mexsig.pathfit(s1, s2)
    assert isinstance(e, float) and q1.dtype == np.intp and q2.dtype == np.intp
    assert q1.shape == (np.shape(s1)[1],) and q2.shape == (np.shape(s2)[1],)
    if error is not None:
        assert e == error and list(q1) == list(p1) and list(q2) == list(p2)


@pytest.mark.parametrize("threads, error", [
    (0, ValueError), (-2, ValueError), (2**40, ValueError), (2**70, ValueError),
    (np.int8(0), ValueError), (1.5, TypeError), (True, TypeError), ("2", TypeError),
])
def test_pathfit_refuses_bad_thread_counts(data, threads, error):
    with pytest.raises(error, match="threads"):
        mexsig.pathfit(data["f1"], data["f2"], threads=threads)


def test_pathfit_results_do_not_depend_on_threads(rng):
    # Large enough (7e6 cells) for the kernel to spread the rows over three threads.
    s1, s2 = rng.standard_normal((3, 2600)), rng.standard_normal((3, 2700))
    want = mexsig.pathfit(s1, s2, threads=1)
    for threads in (2, 3, 64, np.int64(3), None):
        assert_same_results(mexsig.pathfit(s1, s2, threads=threads), want)


def test_arguments_in_the_kernels_layout_are_not_copied(rng):
    """numpy reports its buffers to tracemalloc: the peak shows whether x was copied."""
    import tracemalloc
    x = np.asfortranarray(rng.standard_normal((8, 20000)))
    g = np.asfortranarray(gains(rng, 2))
    peaks = {}
    for label, arg in (("fortran", x), ("c order", np.ascontiguousarray(x))):
        tracemalloc.start()
        mexsig.levrin(arg, g)
        peaks[label] = tracemalloc.get_traced_memory()[1]
        tracemalloc.stop()
    assert peaks["fortran"] < 1.2 * x.nbytes < 1.8 * x.nbytes < peaks["c order"], peaks
