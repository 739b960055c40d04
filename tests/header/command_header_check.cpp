// The C check, built as the C++ of an older compiler.
#include "command_header_check.c"
