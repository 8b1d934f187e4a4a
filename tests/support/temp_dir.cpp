/*
 * Creates a uniquely named directory under the system temporary directory and removes it, with its
 * contents, on destruction.
 */
#include "temp_dir.h"

#include <stdlib.h>

#include <system_error>

namespace quenzar::testing {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quenzar-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::system_error(errno, std::generic_category(), "mkdtemp");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace quenzar::testing
