// vasquil-batch convert as a child process: two conversions on one model file at the same
// time, of which the second is refused while the first holds the file, from before it reads its
// geometry file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/TestFolder.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Child {
    pid_t pid = -1;
    fs::path err;
};

// Starts "vasquil-batch convert GEOMETRY model.vqx ..." in folder; with stopWhenHeld, the
// converter stops itself once it holds the model's path. Standard error goes to a file beside
// the folder, standard output nowhere.
Child StartConvert(const fs::path& folder, const std::string& name, bool stopWhenHeld,
                   const std::string& geometry = VASQUIL_SAMPLE_GEOMETRY)
{
    Child c;
    c.err = folder.string() + "." + name + ".stderr";
    std::vector<std::string> words = {VASQUIL_BATCH, "convert", geometry,      "model.vqx",
                                      "--depth",     "2",       "--discharge", "50"};
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    c.pid = fork();
    if (c.pid == 0) {
        const int out = open("/dev/null", O_WRONLY);
        const int err = open(c.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (chdir(folder.c_str()) != 0 || out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(126);
        if (stopWhenHeld) setenv("VASQUIL_BATCH_TEST_STOP_WHEN_HELD", "1", 1);
        execv(argv[0], argv.data());
        _exit(127);
    }
    if (c.pid < 0) ADD_FAILURE() << "fork: " << std::strerror(errno);
    return c;
}

// The exit status of the child once it has ended, -1 when a signal ended it.
int WaitFor(const Child& c)
{
    int status = 0;
    if (c.pid < 0 || waitpid(c.pid, &status, 0) != c.pid) return -2;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Waits until the child has stopped itself holding the model's path; false (the test failed)
// when it ended instead.
bool StoppedHolding(const Child& c)
{
    int status = 0;
    if (c.pid < 0 || waitpid(c.pid, &status, WUNTRACED) != c.pid || !WIFSTOPPED(status)) {
        ADD_FAILURE() << "the first conversion ended before it held the model: " << ReadFile(c.err);
        return false;
    }
    return true;
}

// While one conversion holds the model file, a second on it is refused with one line naming the
// path and writes nothing; the first then completes. The first holds the file before it reads
// its geometry file (the file it converts is the one that stands once it holds the model), so a
// second conversion is refused however long the first one's reading takes. A conversion killed
// while it holds the file leaves it free for the next.
TEST(BatchConvert, ASecondConversionOnOneModelIsRefused)
{
    const fs::path folder = FreshTestFolder("vasquil-batch-convert");
    const fs::path geometry = folder.string() + ".g01";
    fs::copy_file(VASQUIL_SAMPLE_GEOMETRY, geometry, fs::copy_options::overwrite_existing);
    const Child first = StartConvert(folder, "first", true, geometry.string());
    ASSERT_TRUE(StoppedHolding(first));
    fs::copy_file(VASQUIL_TWO_SECTIONS_GEOMETRY, geometry, fs::copy_options::overwrite_existing);
    const Child second = StartConvert(folder, "second", false);
    EXPECT_EQ(WaitFor(second), 1);
    EXPECT_EQ(ReadFile(second.err),
              std::string("vasquil-batch: the HEC-RAS geometry file '") + VASQUIL_SAMPLE_GEOMETRY +
                  "' could not be converted: the model file 'model.vqx' is in use by another run\n");
    EXPECT_FALSE(fs::exists(folder / "model.vqx"));
    kill(first.pid, SIGCONT);
    EXPECT_EQ(WaitFor(first), 0) << ReadFile(first.err);
    const std::string model = ReadFile(folder / "model.vqx");
    EXPECT_EQ(model.rfind(" File Type = 0\n", 0), 0u);
    EXPECT_NE(model.find(" Number of Nodes = 2\n"), std::string::npos) << "the geometry read before the hold";
    EXPECT_FALSE(fs::exists(folder / "model.vqx.lock"));

    fs::remove(folder / "model.vqx");
    const Child killed = StartConvert(folder, "killed", true);
    ASSERT_TRUE(StoppedHolding(killed));
    kill(killed.pid, SIGKILL);
    EXPECT_EQ(WaitFor(killed), -1);
    EXPECT_FALSE(fs::exists(folder / "model.vqx"));
    const Child next = StartConvert(folder, "next", false);
    EXPECT_EQ(WaitFor(next), 0) << ReadFile(next.err);
    EXPECT_TRUE(fs::exists(folder / "model.vqx"));
    fs::remove_all(folder);
    fs::remove(geometry);
}

}  // namespace
