// The test hook of both commands: with VASQUIL_BATCH_TEST_STOP_WHEN_HELD=1 in the environment,
// vasquil-batch stops itself (SIGSTOP) once it holds its files, so that a test can try them
// while they are held, until it continues or kills the process.
#pragma once

using TestStop = void (*)();

// The stop the environment asks for: a function that stops the process until it is continued
// or killed, or none (a null pointer) without the hook.
TestStop StopWhenHeldForTests();
