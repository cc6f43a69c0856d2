#include "host/app.hpp"

int main() { return tallio::host::run(); }
