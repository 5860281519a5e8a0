/*
 * Runs gio as a child process in the C locale and reports the result as an Outcome; the four
 * public calls only build argument lists for Run. Run writes gio's input through one pipe and
 * reads its merged output and errors through another. It polls beside an optional stop handle
 * until the output ends, the time runs out or the stop fires. Each prompt found in new output is
 * answered once from the given credentials, and a gio still running at the end is killed before it
 * is reaped.
 */
#include "platform/GioMount.h"

#include <cerrno>
#include <iterator>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// gio's questions when a location wants credentials, and what answers each.
enum class Answer { User, Domain, Password };
// A prompt prefix matched verbatim in gio's output, and which value is written back when it
// appears.
struct Question {
    const char* text;
    Answer answer;
};
const Question Questions[] = {
    {"User [", Answer::User},
    {"Domain [", Answer::Domain},
    {"Password: ", Answer::Password},
};

constexpr std::chrono::milliseconds InfoLimit = std::chrono::seconds(10);

// Retries after EINTR; stops silently on any other failure, such as EPIPE once gio has closed its
// input.
void WriteAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += static_cast<size_t>(n);
    }
}

// This process's environment with LC_ALL=C and without LANGUAGE, so gio
// speaks the texts it is read for.
std::vector<std::string> CLocaleEnvironment()
{
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        if (strncmp(*entry, "LC_ALL=", 7) != 0 && strncmp(*entry, "LANGUAGE=", 9) != 0)
            environment.emplace_back(*entry);
    }
    environment.emplace_back("LC_ALL=C");
    return environment;
}

std::vector<char*> Pointers(const std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (const std::string& text : texts)
        pointers.push_back(const_cast<char*>(text.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

// Spawned rather than forked by hand: the uploader's threads run beside this,
// and a forked child may not allocate before it runs gio.
pid_t SpawnGio(const std::vector<std::string>& args, int input, int output)
{
    const std::vector<std::string> environment = CLocaleEnvironment();
    std::vector<char*> argv = Pointers(args);
    std::vector<char*> envp = Pointers(environment);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 clears close-on-exec on the copies, so gio gets these ends as its standard streams;
    // stderr shares the output pipe, so prompts and errors arrive as one stream.
    posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output, STDERR_FILENO);
    pid_t child = -1;
    if (posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        child = -1;
    posix_spawn_file_actions_destroy(&actions);
    return child;
}

} // namespace

GioMount::Outcome GioMount::Mount(const std::string& location, const std::string& user, const std::string& password,
                                  std::chrono::milliseconds limit, const GioStop* stop)
{
    // Without a user gio mounts as a guest and asks no user name; "--" keeps a location beginning
    // with '-' from being read as an option.
    if (user.empty())
        return Run({"gio", "mount", "--anonymous", "--", location}, user, password, limit, stop);
    return Run({"gio", "mount", "--", location}, user, password, limit, stop);
}

GioMount::Outcome GioMount::Unmount(const std::string& location, std::chrono::milliseconds limit)
{
    return Run({"gio", "mount", "--unmount", "--", location}, {}, {}, limit);
}

bool GioMount::IsMounted(const std::string& location)
{
    const Outcome info = Run({"gio", "info", "--", location}, {}, {}, InfoLimit);
    return info.finished && info.status == 0;
}

std::string GioMount::LocalPath(const std::string& location)
{
    const Outcome info = Run({"gio", "info", "--", location}, {}, {}, InfoLimit);
    if (!info.finished || info.status != 0)
        return {};
    // Takes the rest of the matching line: output "local path: /mnt/x\nname: ..." yields "/mnt/x";
    // with no newline after it, substr keeps the rest of the output.
    const std::string key = "local path: ";
    const size_t start = info.output.find(key);
    if (start == std::string::npos)
        return {};
    const size_t from = start + key.size();
    return info.output.substr(from, info.output.find('\n', from) - from);
}

// Answers each question once; a question asked again means the device
// refused what was given, and gio is left to give up on closed input.
GioMount::Outcome GioMount::Run(const std::vector<std::string>& args, const std::string& user,
                                const std::string& password, std::chrono::milliseconds limit, const GioStop* stop)
{
    Outcome outcome;
    if (stop && stop->Triggered()) {
        outcome.stopped = true;
        return outcome;
    }
    int input[2];
    int output[2];
    // Close-on-exec keeps the parent's ends out of gio, so closing input[1] later does give gio
    // end of input.
    if (pipe2(input, O_CLOEXEC) != 0)
        return outcome;
    if (pipe2(output, O_CLOEXEC) != 0) {
        close(input[0]);
        close(input[1]);
        return outcome;
    }
    const pid_t child = SpawnGio(args, input[0], output[1]);
    // With the parent's copy of output[1] closed, the read end reports end of file once gio exits.
    close(input[0]);
    close(output[1]);
    if (child < 0) {
        close(input[1]);
        close(output[0]);
        return outcome;
    }
    // Ignored process-wide, so writing to a gio that has gone fails with EPIPE instead of ending
    // the program.
    signal(SIGPIPE, SIG_IGN);

    int answered[std::size(Questions)] = {};
    // Offset past the last prompt handled; prompts are searched from here in the whole output, so
    // a prompt split across two reads is found once its second part arrives.
    size_t scanned = 0;
    bool inputOpen = true;
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        // A stop handle of -1 is ignored by poll.
        pollfd wait[2] = {{output[0], POLLIN, 0}, {stop ? stop->WaitHandle() : -1, POLLIN, 0}};
        const int ready = poll(wait, 2, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        if (wait[1].revents != 0) {
            outcome.stopped = true;
            break;
        }
        char buffer[1024];
        const ssize_t n = read(output[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            outcome.finished = true;
            break;
        }
        outcome.output.append(buffer, static_cast<size_t>(n));
        while (inputOpen) {
            size_t at = std::string::npos;
            size_t which = 0;
            // Picks the earliest prompt after scanned: for "User [x]: Password: " the user name is
            // written first, then the password.
            for (size_t i = 0; i < std::size(Questions); ++i) {
                const size_t found = outcome.output.find(Questions[i].text, scanned);
                if (found < at) {
                    at = found;
                    which = i;
                }
            }
            if (at == std::string::npos)
                break;
            scanned = at + strlen(Questions[which].text);
            // A prompt seen twice marks a refusal; closing the input lets gio give up while the
            // loop keeps reading to its end.
            if (answered[which]++ > 0) {
                outcome.credentialsRefused = true;
                close(input[1]);
                inputOpen = false;
                break;
            }
            const Answer answer = Questions[which].answer;
            WriteAll(input[1], (answer == Answer::User ? user : answer == Answer::Password ? password : "") + "\n");
        }
    }
    if (inputOpen)
        close(input[1]);
    close(output[0]);
    // Timeout, stop or poll failure leave gio running, so it is killed before being reaped.
    if (!outcome.finished)
        kill(child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // Run reads exit status 127 as gio never having started; a gio killed by a signal gets status
    // -1.
    outcome.started = !(WIFEXITED(status) && WEXITSTATUS(status) == 127);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}
