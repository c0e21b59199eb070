#pragma once

#include "platform/ui/Picture.h"

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace qv {

// Writes pictures as PNG files into a folder, encoding them on worker threads while the
// caller draws the next ones. A picture that may be shared, whose pixels are those of one
// shared before, is not written again: it is found in the first one's file. Files are
// replaced atomically, without waiting for the disk (a preview can be drawn again).
class PictureWriter {
public:
    explicit PictureWriter(std::string folder);
    ~PictureWriter();
    PictureWriter(const PictureWriter&) = delete;
    PictureWriter& operator=(const PictureWriter&) = delete;

    // Queues the picture for the file `name` in the folder (waiting while many are queued).
    void Write(const ui::Picture& picture, const std::string& name, bool mayShare);
    // Waits until every queued picture is written; the names of the files that could not be
    // written since the last call.
    std::vector<std::string> Finish();
    // The file that holds the picture queued as `name`: the file of the same pixels written
    // before, or `name` itself.
    const std::string& FileOf(const std::string& name) const;

private:
    struct Job {
        ui::Picture picture;
        std::string name;
    };
    void Work();

    const std::string m_folder;
    std::map<std::array<std::uint64_t, 2>, std::string> m_byPixels; // of the caller's thread
    std::map<std::string, std::string> m_sameAs;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<Job> m_queue;
    std::size_t m_busy{0};
    std::vector<std::string> m_failed;
    bool m_stopping{false};
    std::vector<std::thread> m_workers;
};

} // namespace qv
