// The Octave-native host: runs a MEX gateway compiled into an oct-file on Octave's own values.
#pragma once

#include <string>

#include <octave/oct.h>

namespace mexsig {
namespace octhost {

// One call of the gateway's mexFunction as `name`: the arguments are read in place, the results
// it hands back become Octave values without a copy, everything else it created is freed, and an
// error it raises becomes Octave's error "name: text" once no gateway frame is live.
octave_value_list callGateway(const char* name, const octave_value_list& args, int nargout);

// The help text of `name` from name.m beside this oct-file (or in the folder above, as a package
// installs it), as Octave reads it for a MEX file: one text for both front ends. Empty when there
// is no such file.
std::string helpText(const char* name);

}  // namespace octhost
}  // namespace mexsig
