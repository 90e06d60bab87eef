// A module for the loading tests, built several times with different values.
extern "C" __attribute__((visibility("default"))) int test_module_value() {
    return TEST_MODULE_VALUE;
}
