// A program that saves preferences as fast as a game would, until it is killed: the durability test starts it
// and kills it mid-write, over and over, on the same file.
#include <chrono>
#include <cstdio>
#include <thread>

#include "PrefsWriterText.h"
#include "engine/core/PrefStore.h"

using Zembrin::Engine::PrefStore;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: prefs_writer PREFS_FILE\n");
        return 2;
    }
    PrefStore store(argv[1]);
    // Carries on from what the file holds, so across runs the counter only ever grows.
    int counter = store.GetInt("counter");
    for (;;) {
        ++counter;
        store.SetInt("counter", counter);
        store.SetString("text", Zembrin::Engine::Testing::PrefsWriterText(counter));
        store.Save();
        // Printed only once saved: the file may hold at most one more than the last number printed.
        std::printf("%d\n", counter);
        std::fflush(stdout);
        // About a fast frame, so the writer always has a newer state coming while it writes.
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
}
