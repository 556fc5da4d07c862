// Runs a check in a child process that file permissions bind: as user and
// group 65534 ("nobody") when the tests run as the superuser, whom they do
// not bind, and as the tests' own user otherwise. The directories the check
// reaches must be open to that user (the scratch directory is not, until
// made so with chmod 0755).
//
// RunUnprivileged(check) returns the text check returned in the child, or
// "(child failed)" when the child could not give up its rights or did not
// end normally.
#pragma once

#include <functional>
#include <string>

namespace TestSupport {

std::string RunUnprivileged(const std::function<std::string()>& check);

}  // namespace TestSupport
