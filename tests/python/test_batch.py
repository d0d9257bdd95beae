"""The Dask batch on a LocalCluster of worker processes gives, recording by recording, the bits
of the serial run."""
import pytest

from conftest import same_bits
from mexsig.batch import features, process, run_batch
from signals import gains, stable_sections

distributed = pytest.importorskip("distributed")


def test_batch_on_worker_processes_equals_the_serial_run(rng):
    sections, _ = stable_sections(rng, 4)
    g = gains(rng, 2)
    recordings = [rng.standard_normal(int(rng.integers(3000, 6000))) for _ in range(12)]
    reference = features(process(recordings[0], sections, g)[0], 64)
    serial = [process(r, sections, g, reference) for r in recordings]

    with distributed.LocalCluster(n_workers=2, threads_per_worker=2, processes=True,
                                  host="127.0.0.1", dashboard_address=None,
                                  silence_logs=40) as cluster, \
            distributed.Client(cluster, timeout=60) as client:
        batch = run_batch(client, recordings, sections, g, reference)
        assert len(set(client.run(lambda: __import__("os").getpid()).values())) == 2

    assert len(batch) == len(serial)
    for (y, (e, p1, p2)), (want_y, (want_e, want_p1, want_p2)) in zip(batch, serial):
        assert same_bits(y, want_y) and e == want_e
        assert same_bits(p1, want_p1) and same_bits(p2, want_p2)
