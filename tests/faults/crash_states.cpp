// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/faults/crash_states.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>

namespace krz::test {

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as empty, so read_trace then gives no steps instead of
// failing.
std::vector<std::uint8_t> bytes_of(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint64_t inode_of(const fs::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) throw std::runtime_error("cannot look at " + path.string());
    return info.st_ino;
}

// FNV-1a, for telling states apart.
void mix(std::uint64_t& hash, const void* data, std::size_t length) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    for (std::size_t i = 0; i < length; ++i) {
        // FNV-1a takes the byte in before it multiplies; the other order would be a different
        // hash.
        hash ^= bytes[i];
        hash *= 0x100000001b3ULL;
    }
}

// What one inode holds, kept apart from the names that lead to it: a file can have several names,
// or have contents while its own name is not yet synced.
struct Node {
    bool folder = false;
    std::vector<std::uint8_t> bytes;               // a file's synced contents
    std::map<std::string, std::uint64_t> entries;  // a folder's synced names
};

// What is not yet synced: a file's writes, a folder's name changes.
struct Pending {
    std::size_t step;  // index into the steps
};

void apply_data(std::vector<std::uint8_t>& bytes, const TracedStep& step) {
    // A cut to a longer length fills the file up with zeros.
    if (step.kind == 'T') {
        bytes.resize(static_cast<std::size_t>(step.offset));
        return;
    }
    const auto end = static_cast<std::size_t>(step.offset) + step.bytes.size();
    // An earlier write may have been dropped, so this one can start past the end. Four bytes at
    // offset 10 of an empty file make 14 bytes, the first ten zero.
    if (bytes.size() < end) bytes.resize(end);
    std::copy(step.bytes.begin(), step.bytes.end(), bytes.begin() + static_cast<std::ptrdiff_t>(step.offset));
}

void apply_name(std::map<std::string, std::uint64_t>& entries, const TracedStep& step) {
    switch (step.kind) {
    case 'C':
    case 'M': entries[step.name] = step.inode; break;
    case 'R': {
        const auto from = entries.find(step.name);
        // The old name goes only while it still leads to the renamed inode. If the making of "a"
        // was dropped but its rename to "b" kept, "a" may be absent or belong to an older file,
        // which must stay.
        if (from != entries.end() && from->second == step.inode) entries.erase(from);
        entries[step.name2] = step.inode;
        break;
    }
    case 'L': entries[step.name2] = step.inode; break;
    // Removing a name that is not there does nothing, as when its making was dropped.
    case 'U': entries.erase(step.name); break;
    default: break;
    }
}

// The folder a name change belongs to.
std::uint64_t folder_of(const TracedStep& step) { return step.parent; }

// Replays the steps over a snapshot. take() moves it forward and only a sync changes nodes_;
// state() works on a copy, so many crash states can be made from the same point.
class Model {
public:
    explicit Model(const Snapshot& before) : root_(before.root) {
        nodes_[root_].folder = true;
        std::map<std::string, std::uint64_t> inode_of_path{{"", root_}};
        for (const Snapshot::Entry& entry : before.entries) {
            Node& node = nodes_[entry.inode];
            node.folder = entry.folder;
            node.bytes = entry.bytes;
            inode_of_path[entry.path] = entry.inode;
            const fs::path path(entry.path);
            const std::string parent = path.has_parent_path() ? path.parent_path().string() : "";
            // Relies on the snapshot's order: at() throws if an entry comes before its parent
            // folder. The root stands under the empty path.
            nodes_[inode_of_path.at(parent)].entries[path.filename().string()] = entry.inode;
        }
    }

    // Takes one step: a name change or a write waits for its sync.
    void take(const std::vector<TracedStep>& steps, std::size_t index) {
        const TracedStep& step = steps[index];
        switch (step.kind) {
        case 'C':
        // The node exists at once, so that later writes to it are followed, while its name waits
        // like any other change. Until that name is applied, walk() cannot reach the node.
        case 'M': nodes_[step.inode].folder = step.kind == 'M'; [[fallthrough]];
        case 'R':
        case 'L':
        case 'U':
            // Changes in folders the model does not know are ignored. Asking with contains()
            // matters, because nodes_[] would add the folder.
            if (nodes_.contains(folder_of(step))) names_[folder_of(step)].push_back({index});
            break;
        case 'W':
        case 'T':
            if (nodes_.contains(step.inode)) data_[step.inode].push_back({index});
            break;
        case 'S':
            if (!nodes_.contains(step.inode)) break;
            // A folder's sync settles only its names and a file's sync only its contents. A synced
            // file can therefore still vanish if its folder was not synced after it was made.
            if (nodes_[step.inode].folder) {
                for (const Pending& p : names_[step.inode]) apply_name(nodes_[step.inode].entries, steps[p.step]);
                names_.erase(step.inode);
            } else {
                for (const Pending& p : data_[step.inode]) apply_data(nodes_[step.inode].bytes, steps[p.step]);
                data_.erase(step.inode);
            }
            break;
        default: break;
        }
    }

    // The length the keep list for state() must have at this point.
    std::size_t pending_count() const {
        std::size_t n = 0;
        for (const auto& [inode, list] : names_) n += list.size();
        for (const auto& [inode, list] : data_) n += list.size();
        return n;
    }

    // The state with the unsynced operations kept where keep says so, in
    // the order: folders' name changes, then files' writes.
    CrashState state(const std::vector<TracedStep>& steps, const std::vector<bool>& keep,
                     std::size_t after_steps) const {
        // A copy, so that the choices made here leave the synced contents alone for the next
        // state.
        std::map<std::uint64_t, Node> nodes = nodes_;
        std::size_t choice = 0;
        for (const auto& [inode, list] : names_) {
            for (const Pending& p : list) {
                // The index moves on for dropped operations too. The maps go by inode and the
                // lists by step, so the same keep list picks the same operations whenever the
                // model stands at the same step.
                if (keep[choice++]) apply_name(nodes[inode].entries, steps[p.step]);
            }
        }
        for (const auto& [inode, list] : data_) {
            for (const Pending& p : list) {
                if (keep[choice++]) apply_data(nodes[inode].bytes, steps[p.step]);
            }
        }
        CrashState state;
        state.after_steps = after_steps;
        std::uint64_t hash = 0xcbf29ce484222325ULL;
        // Only what a name reaches from the root enters the state and its hash, so contents
        // without a name make no difference between states.
        walk(nodes, root_, "", state, hash, 0);
        state.fingerprint = hash;
        return state;
    }

private:
    static void walk(const std::map<std::uint64_t, Node>& nodes, std::uint64_t folder, const std::string& path,
                     CrashState& state, std::uint64_t& hash, int depth) {
        // A folder nested deeper than this is still listed, but what it holds is left out.
        if (depth > 16) return;
        for (const auto& [name, inode] : nodes.at(folder).entries) {
            const auto node = nodes.find(inode);
            // A renamed or linked inode may be one the model never met; such a name is left out.
            if (node == nodes.end()) continue;
            const std::string child = path.empty() ? name : path + "/" + name;
            // The size plus one takes in the closing zero, which parts the name from what is
            // hashed after it.
            mix(hash, child.data(), child.size() + 1);
            if (node->second.folder) {
                state.folders.push_back(child);
                // Marks a folder, to tell it from a file of the same name, which is followed by
                // its length.
                mix(hash, "/", 1);
                walk(nodes, inode, child, state, hash, depth + 1);
            } else {
                state.files[child] = node->second.bytes;
                const std::uint64_t length = node->second.bytes.size();
                mix(hash, &length, sizeof length);
                mix(hash, node->second.bytes.data(), node->second.bytes.size());
            }
        }
    }

    std::uint64_t root_;
    std::map<std::uint64_t, Node> nodes_;  // with what is synced
    std::map<std::uint64_t, std::vector<Pending>> names_;
    std::map<std::uint64_t, std::vector<Pending>> data_;
};

}  // namespace

Snapshot take_snapshot(const fs::path& folder) {
    Snapshot snapshot;
    snapshot.root = inode_of(folder);
    std::vector<fs::path> paths;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) paths.push_back(entry.path());
    std::sort(paths.begin(), paths.end());  // parents before their children
    for (const fs::path& path : paths) {
        Snapshot::Entry entry;
        entry.path = fs::relative(path, folder).string();
        entry.inode = inode_of(path);
        // Looks at the entry itself, as lstat does in inode_of, so a symbolic link to a folder
        // does not count as a folder.
        entry.folder = fs::is_directory(fs::symlink_status(path));
        if (!entry.folder) entry.bytes = bytes_of(path);
        snapshot.entries.push_back(std::move(entry));
    }
    return snapshot;
}

std::vector<TracedStep> read_trace(const fs::path& file) {
    const std::vector<std::uint8_t> all = bytes_of(file);
    std::vector<TracedStep> steps;
    std::size_t at = 0;
    while (at < all.size()) {
        const auto end = std::find(all.begin() + static_cast<std::ptrdiff_t>(at), all.end(), '\n');
        // A last line without its newline was cut short and is not used.
        if (end == all.end()) break;
        std::istringstream line(std::string(all.begin() + static_cast<std::ptrdiff_t>(at), end));
        // Just past the newline, which is where a write's raw bytes begin. They may hold newlines
        // themselves, so they are skipped by length and never searched.
        at = static_cast<std::size_t>(end - all.begin()) + 1;
        TracedStep step;
        line >> step.kind;
        switch (step.kind) {
        case 'C':
        case 'M': line >> step.parent >> step.inode >> step.name; break;
        case 'R':
        case 'L': line >> step.parent >> step.name >> step.parent2 >> step.name2 >> step.inode; break;
        case 'U': line >> step.parent >> step.name; break;
        case 'W': {
            std::size_t length = 0;
            line >> step.inode >> step.offset >> length;
            // The bytes end before the stated length, so this write is dropped and the trace ends
            // with the step before it.
            if (at + length > all.size()) return steps;
            step.bytes.assign(all.begin() + static_cast<std::ptrdiff_t>(at),
                              all.begin() + static_cast<std::ptrdiff_t>(at + length));
            at += length;
            break;
        }
        case 'T': line >> step.inode >> step.offset; break;
        case 'S': line >> step.inode; break;
        default: return steps;
        }
        // A field was missing or not a number.
        if (!line) return steps;
        steps.push_back(std::move(step));
    }
    return steps;
}

std::size_t for_each_crash_state(const Snapshot& before, const std::vector<TracedStep>& steps, std::size_t count,
                                 std::uint64_t seed, const std::function<void(const CrashState&)>& judge) {
    // A candidate is kept as its choices and fingerprint only. The files of every candidate at
    // once could take far more memory, so the chosen states are built again later.
    struct Choice {
        int priority;
        std::uint64_t order;  // random, within a priority
        std::size_t after;
        std::vector<bool> keep;
        std::uint64_t fingerprint = 0;
    };
    // The same seed and the same trace give the same states, so a failure can be repeated.
    std::mt19937_64 random(seed);
    const std::size_t last = steps.size();
    // Gives more than twice `count` random candidates in all, since many turn out equal. With
    // count 120 and 30 steps it is 1 + 240 / 31 = 8 for each of the 31 points, so 310 candidates
    // with the two fixed ones.
    const std::size_t random_each = 1 + 2 * count / (last + 1);
    // The first pass makes every candidate state once, for its fingerprint.
    std::vector<Choice> choices;
    Model model(before);
    for (std::size_t after = 0;; ++after) {
        const std::size_t pending = model.pending_count();
        // After the last step first; the others mixed at random.
        const int priority = after == last ? 0 : 1;
        choices.push_back({priority, random(), after, std::vector<bool>(pending, false)});
        choices.push_back({priority, random(), after, std::vector<bool>(pending, true)});
        for (std::size_t r = 0; r < random_each; ++r) {
            std::vector<bool> keep(pending);
            for (std::size_t i = 0; i < pending; ++i) keep[i] = (random() & 1) != 0;
            choices.push_back({priority, random(), after, std::move(keep)});
        }
        // Goes over just the candidates added in this round, while the model still stands at their
        // step.
        for (std::size_t c = choices.size() - 2 - random_each; c < choices.size(); ++c) {
            choices[c].fingerprint = model.state(steps, choices[c].keep, after).fingerprint;
        }
        // Leaves before take(), as there is no step at index `last`; the state after the last step
        // has been covered by now.
        if (after == last) break;
        model.take(steps, after);
    }
    std::sort(choices.begin(), choices.end(), [](const Choice& a, const Choice& b) {
        return a.priority != b.priority ? a.priority < b.priority : a.order < b.order;
    });
    std::set<std::uint64_t> seen;
    std::vector<Choice> chosen;
    for (Choice& choice : choices) {
        if (chosen.size() >= count) break;
        // Equal states are judged once. With nothing pending, for example, all candidates of a
        // point are the same. As the list is sorted by priority, a state that also occurs after
        // the last step counts as one of those.
        if (seen.insert(choice.fingerprint).second) chosen.push_back(std::move(choice));
    }
    // Back into step order, because the second model can only move forward.
    std::sort(chosen.begin(), chosen.end(), [](const Choice& a, const Choice& b) { return a.after < b.after; });
    // The second pass makes the chosen ones again, one at a time.
    Model again(before);
    std::size_t taken = 0;
    for (const Choice& choice : chosen) {
        while (taken < choice.after) again.take(steps, taken++);
        // Built from the same step and the same choices as in the first pass, so it is the state
        // that was fingerprinted.
        judge(again.state(steps, choice.keep, choice.after));
    }
    return chosen.size();
}

void lay_out(const CrashState& state, const fs::path& folder) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    // Folders come first, since opening a file for writing does not make the folder it lies in;
    // this also brings back empty ones.
    for (const std::string& sub : state.folders) fs::create_directories(folder / sub);
    for (const auto& [path, bytes] : state.files) {
        std::ofstream out(folder / path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
}

}  // namespace krz::test
