#pragma once

// `quillora caption …` and `quillora options …`: the app's caption pipeline
// without a window, for scripts and batch work. Runs on a QCoreApplication
// (no platform plugin, no QML), on the same settings, configuration,
// allowance, photo preparation and service client as the app.
namespace CommandLine {

// How a command ends; documented in `--help`, the README and the man page.
enum ExitCode : int {
    Success = 0,
    UsageError = 2,       // bad arguments, or a photo that cannot be read
    ServiceFailed = 3,    // no configuration, or the service gave no usable answer
    AllowanceUsedUp = 4,  // the daily allowance is used up: nothing was sent
    NoNetworkTime = 5,    // the allowance is counted against network time, and there was none
    Undecodable = 6,      // the service answered without a caption list
    OutputFailed = 7,     // the results could not be written (a full disk): the batch stopped
    Interrupted = 130,    // Ctrl+C: the request in flight is dropped, nothing counted
};

// True when the arguments name a command ("caption" or "options").
bool isCommand(int argc, char **argv);
// Runs the command and answers its exit code. Creates the application object.
int run(int argc, char **argv);

} // namespace CommandLine
