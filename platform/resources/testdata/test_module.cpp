// A module with resources of its own, loaded by the tests beside another one like it. It links
// its own copy of the resource loader and finds its resources through its own address.
#include "platform/resources/loader.h"

extern "C" __attribute__((visibility("default"))) int nimba_test_module_string(unsigned id, char* buffer,
                                                                               int size) {
  plat::res::Module self = plat::res::ModuleOf(reinterpret_cast<const void*>(&nimba_test_module_string));
  return plat::res::LoadString(self, id, buffer, size);
}

extern "C" __attribute__((visibility("default"))) const char* nimba_test_module_name() {
  return NIMBA_TEST_MODULE_NAME;
}
