"""A corpus of recordings through the filterbank, the gain control and (optionally) the
alignment against a reference, one task per recording on a dask.distributed cluster.

    from dask.distributed import Client
    from mexsig.batch import run_batch
    client = Client("tcp://scheduler.example.org:8786")   # or Client(LocalCluster(...))
    results = run_batch(client, recordings, sections, gains, reference)

Every worker must be able to import mexsig. Each result is bit-identical to process() run
serially on the same recording: the kernels give the same bits on every machine.
"""
from . import biqchain, levrin, pathfit


def features(controlled, hop):
    """Frames for the alignment: every hop-th sample of the controlled channels (a pick, no
    arithmetic, so no reduction order can differ between machines)."""
    return controlled[:, ::hop]


def process(recording, sections, gains, reference=None, hop=64):
    """One recording (N,) through biqchain (sections (C, 5)) and levrin (gains (2, S)).
    Returns (controlled (C, N), alignment), the alignment being pathfit's (error, p1, p2) of
    features(controlled, hop) against reference (C, M), or None without a reference."""
    bands, _ = biqchain(recording, sections)
    controlled, _ = levrin(bands, gains)
    if reference is None:
        return controlled, None
    # One thread per alignment: a worker already runs as many tasks side by side as it has
    # threads, and the results do not depend on the count.
    return controlled, pathfit(features(controlled, hop), reference, threads=1)


def run_batch(client, recordings, sections, gains, reference=None, hop=64):
    """process() on every recording, as tasks on the cluster behind client; the results come
    back in the order of recordings. The shared arrays travel to each worker once."""
    sections, gains = client.scatter([sections, gains], broadcast=True)
    if reference is not None:
        reference = client.scatter(reference, broadcast=True)
    futures = client.map(process, recordings, sections=sections, gains=gains,
                         reference=reference, hop=hop)
    return client.gather(futures)
