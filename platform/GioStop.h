#pragma once

// Ends gio runs from another thread: a run that watches a triggered stop
// kills its gio at once and returns, and no new run starts. Triggering is
// for good; a new stop is made for the next batch of runs.
class GioStop {
public:
    GioStop();
    ~GioStop();
    GioStop(const GioStop&) = delete;
    GioStop& operator=(const GioStop&) = delete;

    // Safe from any thread, any number of times.
    void Trigger();
    bool Triggered() const;
    // Readable once triggered; a run polls it beside gio's output.
    int WaitHandle() const { return ends[0]; }

private:
    int ends[2] = {-1, -1};
};
