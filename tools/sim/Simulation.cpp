// A run of the economy simulator: one player, the child processes, the results' bytes and the CSV.
#include "Simulation.h"

#include <poll.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <ostream>

#include "Features.h"
#include "Player.h"
#include "app/Singleton.h"
#include "data/MySaveManager.h"
#include "engine/core/Random.h"

namespace Zembrin::Sim {

// ---------------------------------------------------------------------------------------------------------------
// One player

const std::vector<std::string>& DailyCounterNames() {
    // Column names for the values of DailyCounters, matched by position alone. A counter added,
    // removed or moved here needs the same change there, or the CSV puts values under the wrong
    // names.
    static const std::vector<std::string> names = {
        "record_classic_rounds", "record_card_videos", "record_balloons",         "record_clover_videos",
        "record_fruit_videos",   "record_spin_videos", "record_store_videos",     "record_task_progress",
        "record_task_rounds",    "record_tasks_taken", "record_lobby_video_step", "record_reset_day"};
    return names;
}

namespace {

std::vector<double> DailyCounters() {
    // The save record is one per process, so this reads whichever player is being played now. It
    // has to be called while that player's game still exists, as PlayOne does at each day's end.
    MySaveManager& save = Singleton<MySaveManager>::Instance();
    const AppData& record = save.Record();
    double taken = 0;
    // Counts the flags that are set, whatever their value: 1, 0, 1 gives 2.
    for (int32_t flag : record.DailyTaskRewardClicked) {
        taken += flag != 0 ? 1 : 0;
    }
    return {static_cast<double>(record.classicGameCount),         static_cast<double>(record.getCardByAdsTimes),
            static_cast<double>(record.balloonAppearTimes),       static_cast<double>(record.getCloverByAdsTimes),
            static_cast<double>(record.getFruitByAdsTimes),       static_cast<double>(record.getSpinByAdsTimes),
            static_cast<double>(record.watchAdsInStore),          static_cast<double>(record.dailyTaskProgress),
            static_cast<double>(record.dailyPlayCount),           taken,
            static_cast<double>(record.getAdsRewardCountInLobby), static_cast<double>(record.dayOfDailyData)};
}

} // namespace

// A known policy name applies to every player. Any other name, "all" included, deals the players
// round the table: with four policies, player 5 gets entry 5 % 4 = 1, the grinder. The reference
// points into the static table, so it stays valid for the whole run.
const Policy& PolicyOf(const RunOptions& options, int64_t player) {
    if (const Policy* named = FindPolicy(options.policy)) {
        return *named;
    }
    const std::vector<Policy>& all = Policies();
    return all[static_cast<size_t>(player % static_cast<int64_t>(all.size()))];
}

// Plays one player from the first day to the last and gathers the result through the day-end
// callback. Each row pairs the amounts standing at that moment with the gains, spends and counts
// of that day.
PlayerResult PlayOne(const RunOptions& options, int64_t player) {
    PlayerResult result;
    result.player = player;
    const Policy& policy = PolicyOf(options, player);
    result.policy = policy.name;
    PlayerOptions playerOptions;
    playerOptions.policy = &policy;
    // The player's game depends on the run's seed and the player's number, never on who played before.
    playerOptions.seed = Engine::RandomGenerator::Derive(options.seed, static_cast<uint32_t>(player));
    const std::filesystem::path temp = std::filesystem::temp_directory_path();
    playerOptions.dataDir = (temp / "zembrin-sim-no-files").string();
    // The process id and the player's number keep the stores of players that are played at the
    // same time apart.
    playerOptions.storeFile =
        (temp / ("zembrin-sim-store-" + std::to_string(::getpid()) + "-" + std::to_string(player) + ".json")).string();
    playerOptions.firstDayUtc = options.firstDayUtc;
    Player one(playerOptions);
    // Captures the player and the result by reference; both live until PlayDays has returned, and
    // the callback is not called after that.
    one.onDayEnd = [&](int32_t day) {
        Ledger& books = one.Books();
        // The starting amounts are taken once and later become the CSV's row for day 0.
        if (day == 1) {
            result.initial = books.Initial();
        }
        DayResult row;
        row.day = day;
        row.values = Ledger::Read();
        row.daily = DailyCounters();
        // The callback runs when a day's books are complete, so the last entry is the day that has
        // just ended.
        const DayBooks& today = books.Days().back();
        for (std::string_view feature : FeatureNames()) {
            const auto it = today.features.find(feature);
            for (size_t k = 0; k < CURRENCY_COUNT; ++k) {
                // A feature without an entry that day still pushes zeros. Every row therefore has
                // the same length, and a value can be found by position, without its name.
                row.books.push_back(it == today.features.end() ? 0.0 : it->second.gain[k]);
                row.books.push_back(it == today.features.end() ? 0.0 : it->second.spend[k]);
            }
        }
        for (std::string_view count : CountNames()) {
            const auto it = today.counts.find(count);
            row.counts.push_back(it == today.counts.end() ? 0.0 : it->second);
        }
        result.days.push_back(std::move(row));
    };
    one.PlayDays(options.days);
    result.rounds = one.Books().Rounds();
    return result;
}

// ---------------------------------------------------------------------------------------------------------------
// Bytes

namespace {

// Packs values one after another in the machine's own layout, without types or names. That is
// enough because the reader is the same program on the same machine, but the reader must ask for
// the same things in the same order.
class Writer {
public:
    void Number(double value) { Raw(&value, sizeof value); }
    void Whole(int64_t value) { Raw(&value, sizeof value); }
    void Text(const std::string& text) {
        // The length goes first, so a text may hold any bytes: "payer" takes 8 + 5 = 13 bytes.
        Whole(static_cast<int64_t>(text.size()));
        bytes_ += text;
    }
    void Numbers(const std::vector<double>& values) {
        Whole(static_cast<int64_t>(values.size()));
        for (double value : values) {
            Number(value);
        }
    }
    // No length is written, as the type fixes the number of entries on both sides.
    void Array(const Amounts& values) {
        for (double value : values) {
            Number(value);
        }
    }
    // Moves the bytes out, so a writer is used for one message.
    std::string Take() { return std::move(bytes_); }

private:
    void Raw(const void* data, size_t size) { bytes_.append(static_cast<const char*>(data), size); }
    std::string bytes_;
};

// Walks through the bytes in the order Writer put them. It keeps a reference, so the string must
// outlive it. Input that ends too early gives zeros and empty texts, not an exception.
class Reader {
public:
    explicit Reader(const std::string& bytes) : bytes_(bytes) {}
    double Number() {
        double value = 0;
        Raw(&value, sizeof value);
        return value;
    }
    int64_t Whole() {
        int64_t value = 0;
        Raw(&value, sizeof value);
        return value;
    }
    std::string Text() {
        const auto size = static_cast<size_t>(std::max<int64_t>(Whole(), 0));
        // A text that claims more than is left moves the position to the end, so the numbers read
        // after it come out as 0 and not as pieces of the text.
        if (at_ + size > bytes_.size()) {
            at_ = bytes_.size();
            return {};
        }
        std::string text = bytes_.substr(at_, size);
        at_ += size;
        return text;
    }
    std::vector<double> Numbers() {
        // The bound of 1 << 20 (1048576) entries keeps a wrong length from asking for a huge
        // vector.
        std::vector<double> values(static_cast<size_t>(std::clamp<int64_t>(Whole(), 0, 1 << 20)));
        for (double& value : values) {
            value = Number();
        }
        return values;
    }
    Amounts Array() {
        Amounts values{};
        for (double& value : values) {
            value = Number();
        }
        return values;
    }

private:
    void Raw(void* data, size_t size) {
        // When too few bytes are left, the target is not touched; the callers set it to 0
        // beforehand for this case.
        if (at_ + size <= bytes_.size()) {
            std::memcpy(data, bytes_.data() + at_, size);
            at_ += size;
        }
    }
    const std::string& bytes_;
    size_t at_ = 0;
};

} // namespace

// The order of the calls here is the format. Decode repeats it step by step, so a field added to
// PlayerResult or DayResult has to go into both at the same place.
std::string Encode(const PlayerResult& result) {
    Writer out;
    out.Whole(result.player);
    out.Text(result.policy);
    out.Text(result.failure);
    out.Array(result.initial);
    out.Whole(static_cast<int64_t>(result.days.size()));
    for (const DayResult& day : result.days) {
        out.Whole(day.day);
        out.Array(day.values);
        out.Numbers(day.daily);
        out.Numbers(day.books);
        out.Numbers(day.counts);
    }
    out.Whole(static_cast<int64_t>(result.rounds.size()));
    for (const auto& [kind, books] : result.rounds) {
        out.Text(kind);
        out.Whole(books.rounds);
        out.Number(books.staked);
        out.Array(books.returned);
    }
    return out.Take();
}

PlayerResult Decode(const std::string& bytes) {
    Reader in(bytes);
    PlayerResult result;
    result.player = in.Whole();
    result.policy = in.Text();
    result.failure = in.Text();
    result.initial = in.Array();
    // The day count decides how often the loop runs, so it is bounded like the lengths in Reader.
    const int64_t days = std::clamp<int64_t>(in.Whole(), 0, 1 << 20);
    for (int64_t d = 0; d < days; ++d) {
        DayResult day;
        day.day = static_cast<int32_t>(in.Whole());
        day.values = in.Array();
        day.daily = in.Numbers();
        day.books = in.Numbers();
        day.counts = in.Numbers();
        result.days.push_back(std::move(day));
    }
    const int64_t kinds = std::clamp<int64_t>(in.Whole(), 0, 1 << 20);
    for (int64_t k = 0; k < kinds; ++k) {
        const std::string kind = in.Text();
        RoundBooks books;
        books.rounds = in.Whole();
        books.staked = in.Number();
        books.returned = in.Array();
        result.rounds[kind] = books;
    }
    return result;
}

// ---------------------------------------------------------------------------------------------------------------
// Child processes

namespace {

// A pipe may take fewer bytes than offered, so this goes on from where the last write stopped and
// repeats one that a signal interrupted. With size 0 it writes nothing and succeeds, as for a job
// with an empty result.
bool WriteAll(int fd, const void* data, size_t size) {
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(fd, at, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        at += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// What one child has sent and not yet handed over: whole frames of (job, length, bytes).
struct Channel {
    // The parent's read end of the child's pipe; the pid below is kept to collect the exit status
    // later.
    int fd = -1;
    pid_t pid = -1;
    // May end in the middle of a frame, whose rest comes with a later read.
    std::string pending;
    // Cleared when the pipe ends, which takes the channel out of the next poll.
    bool open = true;
};

} // namespace

// Runs job for 0 to count - 1 and passes each result to done in that order. With more than one
// worker, job runs in a forked child and can hand back nothing but its returned bytes, while done
// runs in the caller's process. False means that a child failed or a result did not arrive; done
// may already have seen the earlier ones.
bool RunJobs(int64_t count, int32_t threads, const std::function<std::string(int64_t)>& job,
             const std::function<void(int64_t, const std::string&)>& done) {
    // One worker or one job needs no child: job and done then alternate in this process.
    if (threads <= 1 || count <= 1) {
        for (int64_t j = 0; j < count; ++j) {
            done(j, job(j));
        }
        return true;
    }
    // The next job to take, shared by the children: whoever is free takes the next, so a slow job does not hold
    // up the others; the results still come out in job order.
    void* shared =
        ::mmap(nullptr, sizeof(std::atomic<int64_t>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) {
        std::perror("zembrin-sim: mmap");
        return false;
    }
    // The mapping is shared and made before the fork, so all children count on the same variable;
    // an ordinary one would be copied into each child, and each would then play every job.
    auto* next = new (shared) std::atomic<int64_t>(0);
    // Text still buffered in stdio would be copied into each child and could be printed several
    // times.
    std::fflush(nullptr);
    std::vector<Channel> channels;
    // No more children than jobs: 8 workers for 3 jobs start 3.
    const int32_t children = static_cast<int32_t>(std::min<int64_t>(threads, count));
    for (int32_t c = 0; c < children; ++c) {
        int fds[2];
        if (::pipe(fds) != 0) {
            std::perror("zembrin-sim: pipe");
            // Starting fewer children than planned is no failure, since those already running take
            // all the jobs between them. If there is none at all, ok starts out false below.
            break;
        }
        const pid_t pid = ::fork();
        if (pid < 0) {
            std::perror("zembrin-sim: fork");
            ::close(fds[0]);
            ::close(fds[1]);
            break;
        }
        if (pid == 0) {
            ::close(fds[0]);
            // The child inherits the read ends of the children started before it. Closing them
            // leaves the parent as the one reader of each pipe.
            for (const Channel& other : channels) {
                ::close(other.fd);
            }
            // fetch_add returns the number before the addition, so no two children get the same
            // job. Each child overshoots once before it stops: with 10 jobs and 4 children the
            // counter ends at 14.
            for (int64_t j = next->fetch_add(1); j < count; j = next->fetch_add(1)) {
                const std::string bytes = job(j);
                // The job's number travels along because jobs finish in any order; together with
                // the length it makes a header of 16 bytes.
                const int64_t header[2] = {j, static_cast<int64_t>(bytes.size())};
                if (!WriteAll(fds[1], header, sizeof header) || !WriteAll(fds[1], bytes.data(), bytes.size())) {
                    ::_exit(2);
                }
            }
            ::close(fds[1]);
            // The child leaves without tearing the game down: the parent holds all it needs.
            ::_exit(0);
        }
        ::close(fds[1]);
        // The parent's copy of the write end was closed just above, before the next fork. If it
        // stayed open here or in a later child, the pipe would not end when this child exits, and
        // the loop below would wait forever.
        channels.push_back({fds[0], pid, {}, true});
    }
    bool ok = !channels.empty();
    // Results that arrived before their turn. If job 2 is done while job 0 still runs, it stays
    // here until 0 and 1 have been handed over.
    std::map<int64_t, std::string> waiting;
    int64_t handed = 0;
    std::vector<char> buffer(1 << 16);
    for (;;) {
        std::vector<pollfd> polls;
        // Entry i belongs to entry i of polls. The pointers stay valid because channels does not
        // grow any more.
        std::vector<Channel*> polled;
        for (Channel& channel : channels) {
            if (channel.open) {
                polls.push_back({channel.fd, POLLIN, 0});
                polled.push_back(&channel);
            }
        }
        if (polls.empty()) {
            break;
        }
        if (::poll(polls.data(), polls.size(), -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            std::perror("zembrin-sim: poll");
            ok = false;
            break;
        }
        for (size_t i = 0; i < polls.size(); ++i) {
            // A pipe whose writer has gone may report POLLHUP without POLLIN; it must still be
            // read, since the read that returns 0 is what closes the channel.
            if ((polls[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
                continue;
            }
            Channel& channel = *polled[i];
            const ssize_t got = ::read(channel.fd, buffer.data(), buffer.size());
            if (got < 0 && errno == EINTR) {
                continue;
            }
            // The end of the pipe or a read error. An unfinished frame stays in pending and is not
            // handed over, which the final count then notices.
            if (got <= 0) {
                channel.open = false;
                ::close(channel.fd);
                continue;
            }
            channel.pending.append(buffer.data(), static_cast<size_t>(got));
            // One read can bring several frames or part of one, so this takes out as many whole
            // frames as there are.
            while (channel.pending.size() >= 2 * sizeof(int64_t)) {
                int64_t header[2];
                std::memcpy(header, channel.pending.data(), sizeof header);
                // A result of 100 bytes needs 116 with its header; until then the frame waits for
                // more data.
                if (channel.pending.size() < sizeof header + static_cast<size_t>(header[1])) {
                    break;
                }
                waiting[header[0]] = channel.pending.substr(sizeof header, static_cast<size_t>(header[1]));
                channel.pending.erase(0, sizeof header + static_cast<size_t>(header[1]));
            }
        }
        // Hands over the unbroken run of results starting at the next job due and stops at the
        // first gap.
        for (auto it = waiting.find(handed); it != waiting.end(); it = waiting.find(handed)) {
            done(handed, it->second);
            waiting.erase(it);
            ++handed;
        }
    }
    for (const Channel& channel : channels) {
        int status = 0;
        while (::waitpid(channel.pid, &status, 0) < 0 && errno == EINTR) {
        }
        // A child killed by a signal has not exited normally, so it counts as failed just like one
        // with a non-zero status.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "zembrin-sim: a worker process failed (status %d)\n", status);
            ok = false;
        }
    }
    ::munmap(shared, sizeof(std::atomic<int64_t>));
    // The count matters as well: a job whose child died leaves a gap, and neither it nor the
    // results after it reached done.
    return ok && handed == count;
}

// ---------------------------------------------------------------------------------------------------------------
// CSV

namespace {

// Whole numbers as they are, others with nine significant digits (cash is a single-precision number).
void Put(std::ostream& out, double value) {
    char text[40];
    // Below 9.0e15 a double holds every whole number exactly, so printing without decimals loses
    // nothing: 1250 gives 1250 and 0.125 takes the other branch.
    if (std::fabs(value) < 9.0e15 && value == std::floor(value)) {
        // Negative zero equals 0.0 and is replaced by it, otherwise it would print as "-0".
        std::snprintf(text, sizeof text, "%.0f", value == 0.0 ? 0.0 : value);
    } else {
        std::snprintf(text, sizeof text, "%.9g", value);
    }
    out << text;
}

// Writes the columns in the order of WriteCsvHeader. Vectors that are short or empty are filled up
// with 0, so every row has as many fields as the header.
void Row(std::ostream& out, const PlayerResult& result, int32_t day, const Amounts& values,
         const std::vector<double>& daily, const std::vector<double>& counts, const std::vector<double>& books) {
    out << result.player << ',' << result.policy << ',' << day;
    for (double value : values) {
        out << ',';
        Put(out, value);
    }
    for (size_t i = 0; i < DailyCounterNames().size(); ++i) {
        out << ',';
        Put(out, i < daily.size() ? daily[i] : 0.0);
    }
    for (size_t i = 0; i < CountNames().size(); ++i) {
        out << ',';
        Put(out, i < counts.size() ? counts[i] : 0.0);
    }
    const size_t bookColumns = FeatureNames().size() * CURRENCY_COUNT * 2;
    for (size_t i = 0; i < bookColumns; ++i) {
        out << ',';
        Put(out, i < books.size() ? books[i] : 0.0);
    }
    out << '\n';
}

} // namespace

// The order of the groups, and gain before spend within a currency, must stay the same as in Row
// and in the books PlayOne fills.
void WriteCsvHeader(std::ostream& out) {
    out << "player,policy,day";
    for (size_t k = 0; k < AMOUNT_COUNT; ++k) {
        out << ',' << AmountName(k);
    }
    for (const std::string& name : DailyCounterNames()) {
        out << ',' << name;
    }
    for (std::string_view name : CountNames()) {
        out << ',' << name;
    }
    for (std::string_view feature : FeatureNames()) {
        for (size_t k = 0; k < CURRENCY_COUNT; ++k) {
            out << ',' << feature << '_' << AmountName(k) << "_gain";
            out << ',' << feature << '_' << AmountName(k) << "_spend";
        }
    }
    out << '\n';
}

void WriteCsvRows(std::ostream& out, const PlayerResult& result) {
    // Day 0 holds the amounts before any play, with all counters and books at 0, so a player of 30
    // days gets 31 rows.
    Row(out, result, 0, result.initial, {}, {}, {});
    for (const DayResult& day : result.days) {
        Row(out, result, day.day, day.values, day.daily, day.counts, day.books);
    }
}

} // namespace Zembrin::Sim
