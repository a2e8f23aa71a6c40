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
#include <filesystem>

#include "machine/program_main.h"
#include "tests/support/headless.h"

namespace krz::test {

ProcessEnd run_program_process(const std::string& program, const std::string& script,
                               std::optional<rlim_t> file_size_limit, bool as_other_user) {
    write_file("script.txt", script);
    // Standard error comes through a pipe: a file would fall under the limit too.
    int errors[2];
    if (pipe(errors) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        setenv("KRZ_SCRIPT", "script.txt", 1);
        close(errors[0]);
        if (dup2(errors[1], STDERR_FILENO) < 0) _exit(125);
        if (file_size_limit) {
            signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead of ending the process
            const rlimit limit{*file_size_limit, *file_size_limit};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (as_other_user && geteuid() == 0) {
            constexpr uid_t nobody = 65534;
            chmod(".", 0755);  // nobody may look in, not write
            if (setgid(nobody) != 0 || setuid(nobody) != 0) _exit(125);
        }
        alarm(60);  // survives the exec: a program that hangs is ended by SIGALRM
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(126);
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
