// A module file for the loader's test: its entry answers a number the test knows.
#include <QtGlobal>

namespace {
int answer = 4217;
}  // namespace

extern "C" Q_DECL_EXPORT void* zk_module_zk_test_fixture() { return &answer; }
