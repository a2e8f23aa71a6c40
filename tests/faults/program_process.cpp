// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/faults/program_process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "machine/program_main.h"
#include "tests/support/headless.h"

namespace krz::test {

namespace {

// For a user other than the one who built it, the program may lie out of
// reach (a checkout under root's 0700 home): that user runs a copy from a
// fresh folder in /tmp, which anyone may enter. The folder goes with it.
class ReachableCopy {
public:
    explicit ReachableCopy(const std::string& program) {
        char folder_name[] = "/tmp/krz-other-user-XXXXXX";
        if (mkdtemp(folder_name) == nullptr) return;
        folder_ = folder_name;
        std::filesystem::permissions(folder_, std::filesystem::perms(0755));
        const std::filesystem::path copy = folder_ / std::filesystem::path(program).filename();
        std::error_code failed;
        std::filesystem::copy_file(program, copy, failed);
        if (!failed) std::filesystem::permissions(copy, std::filesystem::perms(0755), failed);
        if (!failed) path_ = copy.string();
    }
    ~ReachableCopy() {
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }
    ReachableCopy(const ReachableCopy&) = delete;
    ReachableCopy& operator=(const ReachableCopy&) = delete;

    // The copy, or empty when it could not be made.
    const std::string& path() const { return path_; }

private:
    std::filesystem::path folder_;
    std::string path_;
};

// In the child, before it ends without the program: why, on standard error.
[[noreturn]] void child_fails(int status, std::string_view what, const std::string& name = {}) {
    const char* reason = std::strerror(errno);
    const std::string line = std::string(what) + name + ": " + reason + "\n";
    const ssize_t written = write(STDERR_FILENO, line.data(), line.size());
    static_cast<void>(written);
    _exit(status);
}

}  // namespace

ProcessEnd run_program_process(const std::string& program, const std::string& script,
                               std::optional<rlim_t> file_size_limit, bool as_other_user) {
    write_file("script.txt", script);
    const bool switch_user = as_other_user && geteuid() == 0;
    std::optional<ReachableCopy> copy;
    if (switch_user) copy.emplace(program);
    const std::string& run = copy ? copy->path() : program;
    // Standard error comes through a pipe: a file would fall under the limit too.
    int errors[2];
    if (pipe(errors) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        setenv("KRZ_SCRIPT", "script.txt", 1);
        close(errors[0]);
        if (dup2(errors[1], STDERR_FILENO) < 0) _exit(125);
        if (run.empty()) child_fails(125, "cannot copy where another user reaches it: ", program);
        if (file_size_limit) {
            signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead of ending the process
            const rlimit limit{*file_size_limit, *file_size_limit};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (switch_user) {
            constexpr uid_t nobody = 65534;
            chmod(".", 0755);  // nobody may look in, not write
            if (setgid(nobody) != 0 || setuid(nobody) != 0) child_fails(125, "cannot become nobody");
        }
        alarm(60);  // survives the exec: a program that hangs is ended by SIGALRM
        execl(run.c_str(), run.c_str(), static_cast<char*>(nullptr));
        child_fails(126, "cannot run ", run);
    }
    close(errors[1]);
    ProcessEnd end;
    char chunk[4096];
    for (ssize_t n; (n = read(errors[0], chunk, sizeof chunk)) != 0;) {
        if (n > 0) end.errors.append(chunk, static_cast<std::size_t>(n));
        if (n < 0 && errno != EINTR) break;
    }
    close(errors[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status)) end.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) end.signal = WTERMSIG(status);
    return end;
}

void expect_failure(const ProcessEnd& end, std::string_view text, std::string_view file) {
    EXPECT_EQ(end.status, exit_failed) << "signal " << end.signal << ": " << end.errors;
    // A whole line: "Disk full in savegame.001" is not "Disk full in savegame.001.new".
    const std::string message = std::string(text) + " in " + std::string(file);
    EXPECT_NE(("\n" + end.errors).find("\n" + message + "\n"), std::string::npos)
        << "wanted " << message << ", got " << end.errors;
}

std::vector<std::string> folder_names() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        const std::string name = entry.path().filename().string();
        if (name != "script.txt") names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace krz::test
