"""The compiled part of the pip build: the module from python/src with the floating-point flags
of every other build route (tools/fpflags.sh), so the pip-installed module gives the same bits."""
import os
import shlex
import subprocess
import sysconfig
from pathlib import Path

from pybind11.setup_helpers import Pybind11Extension, build_ext
from setuptools import setup

root = Path(__file__).resolve().parent
cxx = os.environ.get("CXX") or shlex.split(sysconfig.get_config_var("CXX") or "c++")[0]
# The route's own flags, as the compiler will see them, so that the script can probe with them.
route = shlex.split(" ".join(filter(None, [sysconfig.get_config_var("CFLAGS"),
                                           os.environ.get("CFLAGS"), os.environ.get("CXXFLAGS")])))
fpflags = subprocess.run(["sh", str(root / "tools" / "fpflags.sh"), cxx, *route], check=True,
                         capture_output=True, text=True).stdout.split()

# Scratch files go to MEXSIG_PIP_BUILD (default build-pip), clear of CMake's build/.
scratch = os.environ.get("MEXSIG_PIP_BUILD") or str(root / "build-pip")

setup(
    options={"build": {"build_base": scratch}, "egg_info": {"egg_base": scratch}},
    ext_modules=[
        Pybind11Extension("mexsig._mexsig", sorted(str(p.relative_to(root))
                                                    for p in (root / "python" / "src").glob("*.cpp")),
                          cxx_std=17,
                          extra_compile_args=fpflags + ["-Wall", "-Wextra"]),
    ],
    cmdclass={"build_ext": build_ext},
)
