#!/bin/sh
# pip install --no-build-isolation . from the repository root into a fresh virtual environment
# with the system's site packages, offline; then the golden and API tests on the installed module.
# usage: pip_install_test.sh SOURCE_DIR SCRATCH_DIR
set -eu
source=$1
scratch=$2
rm -rf "$scratch"
/usr/bin/python3 -m venv --system-site-packages "$scratch/venv"
cd "$source"
MEXSIG_PIP_BUILD="$scratch/build" "$scratch/venv/bin/python" -m pip install --quiet \
    --no-build-isolation --no-index --no-cache-dir .
cd "$scratch"
"$scratch/venv/bin/python" -c "
import mexsig, sys
assert mexsig.__file__.startswith('$scratch/venv/'), mexsig.__file__
print('installed', mexsig.__file__)"
exec "$scratch/venv/bin/python" -m pytest -q -p no:cacheprovider \
    "$source/tests/python/test_golden.py" "$source/tests/python/test_api.py"
