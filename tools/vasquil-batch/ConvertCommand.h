// vasquil-batch convert: a HEC-RAS geometry file converted into a model file.
#pragma once

// The usage lines of the command.
extern const char* const ConvertUsage;

// Runs "vasquil-batch convert ..." (argv[1] is "convert"). Returns 0 when the model was
// written (the notes on standard output), 1 when the conversion failed (a second conversion or
// run on the model's path among them) and 2 for a command line that cannot be understood or
// whose depth or discharge a model may not hold, each failure one line on standard error.
//
// Test hook: with VASQUIL_BATCH_TEST_STOP_WHEN_HELD=1 in the environment, the converter stops
// itself (SIGSTOP) once it holds the model's path, before it reads the geometry file, until it
// is continued or killed.
int RunConvertCommand(int argc, char** argv);
