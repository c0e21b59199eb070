#include "authoring/preview/PictureWriter.h"

#include "platform/paths/PrivateCopy.h"
#include "platform/ui/Snapshot.h"

#include <algorithm>

namespace qv {

namespace {

// Workers besides the thread that draws; the queue holds a few pictures for each, so that
// waiting pictures hold little memory.
std::size_t WorkerCount() {
    const unsigned cores = std::thread::hardware_concurrency();
    return std::clamp<std::size_t>(cores > 1 ? cores - 1 : 1, 1, 32);
}

constexpr std::size_t QueuedPerWorker = 2;

} // namespace

PictureWriter::PictureWriter(std::string folder) : m_folder(std::move(folder)) {}

PictureWriter::~PictureWriter() {
    Finish();
    {
        const std::lock_guard guard(m_lock);
        m_stopping = true;
    }
    m_changed.notify_all();
    for (std::thread& worker : m_workers)
        worker.join();
}

void PictureWriter::Write(const ui::Picture& picture, const std::string& name, bool mayShare) {
    if (picture && mayShare) {
        const auto [known, added] = m_byPixels.try_emplace(ui::PixelDigest(picture), name);
        if (!added) {
            m_sameAs[name] = known->second;
            return;
        }
    }
    // (No picture is queued too: its write fails, as the write of a broken picture does.)
    if (m_workers.empty())
        for (std::size_t i = 0; i < WorkerCount(); ++i)
            m_workers.emplace_back([this] { Work(); });
    std::unique_lock lock(m_lock);
    m_changed.wait(lock, [&] { return m_queue.size() < QueuedPerWorker * m_workers.size(); });
    m_queue.push_back({picture, name});
    lock.unlock();
    m_changed.notify_all();
}

void PictureWriter::Work() {
    std::unique_lock lock(m_lock);
    for (;;) {
        m_changed.wait(lock, [&] { return m_stopping || !m_queue.empty(); });
        if (m_queue.empty())
            return;
        Job job = std::move(m_queue.front());
        m_queue.pop_front();
        ++m_busy;
        lock.unlock();
        m_changed.notify_all();
        const std::string bytes = ui::EncodePng(job.picture);
        // A new file renamed into place: a link planted at the name is replaced, never
        // written through.
        const bool written = !bytes.empty() && WriteFileInPlace(m_folder + "/" + job.name, bytes,
                                                                std::nullopt, false);
        job.picture = {};
        lock.lock();
        --m_busy;
        if (!written)
            m_failed.push_back(job.name);
        m_changed.notify_all();
    }
}

std::vector<std::string> PictureWriter::Finish() {
    std::unique_lock lock(m_lock);
    m_changed.wait(lock, [&] { return m_queue.empty() && m_busy == 0; });
    std::vector<std::string> failed = std::move(m_failed);
    m_failed.clear();
    std::sort(failed.begin(), failed.end());
    return failed;
}

const std::string& PictureWriter::FileOf(const std::string& name) const {
    const auto same = m_sameAs.find(name);
    return same == m_sameAs.end() ? name : same->second;
}

} // namespace qv
