from ._mexsig import biqchain as biqchain
from ._mexsig import levrin as levrin
from ._mexsig import pathfit as pathfit
from ._mexsig import unlevrin as unlevrin
