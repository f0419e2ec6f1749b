#pragma once

// The suites of the window, run one after the other by ui_test_main.cc
// under the program's own application object.
int RunErrorBoxTests(int argc, char** argv);
int RunFormTests(int argc, char** argv);
