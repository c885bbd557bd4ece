/*
 * Runs searches over a notebook's snapshot and carries the notes they read over to later ones. Run
 * goes through the nodes in listing order, matches names and notes and hands out the hits in
 * batches; a note's bytes come from the request, the cache, the threads reading ahead or its file.
 * A search of notes opens the store when the home is a new one, and StoreKeptNotes, called
 * afterwards, writes the cache back. Nothing here locks the state the two share, so their calls
 * must not overlap.
 */
#include "find/NotebookFind.h"

#include "find/NoteFileReader.h"
#include "find/NoteReadAhead.h"

#include <new>

namespace {

using Clock = std::chrono::steady_clock;

} // namespace

FindEngine::FindEngine(OsPathOf osPath, FindOptions options)
    : m_osPath(std::move(osPath)), m_options(options)
{}

void FindEngine::OpenStore(const std::string& home)
{
    if (m_options.storeFolder.empty() || m_storedHome == home)
        return;
    // Set before the file is looked for, so that a missing one is not looked for again at every
    // search and StoreKeptNotes still knows the home to write for.
    m_storedHome = home;
    m_store = nullptr;
    // A store inside the notebook would be taken with it, and seen by others.
    std::error_code error;
    const std::string folder =
        std::filesystem::weakly_canonical(m_options.storeFolder, error).string();
    const std::string notebook = m_osPath(home).string();
    if (folder.starts_with(notebook)) {
        // With no home set StoreKeptNotes writes nothing, and the next search of notes checks the
        // folder again.
        m_storedHome.reset();
        return;
    }
    m_store = NoteTextStore::Open(m_options.storeFolder, home);
    // The cache is given a share in the store, so that the mapped bytes can outlast m_store while
    // entries point into them.
    if (m_store && !m_store->Bytes().empty())
        m_cache.Adopt(m_store, m_store->Bytes(), m_store->Notes());
}

// Does nothing when the last search of notes was stopped or no note was read since the last
// storing. With a store open, the notes read must also make up a sixteenth of those kept: of 1600,
// 99 are too few (1584) and 100 are enough (1600).
void FindEngine::StoreKeptNotes(std::stop_token stop)
{
    if (!m_lastCompleted || !m_storedHome || m_readSinceStored == 0 ||
        (m_store && m_readSinceStored * 16 < m_cache.Files()))
        return;
    // A failed or stopped write leaves the count, so that the next call can try again.
    if (NoteTextStore::Write(m_options.storeFolder, *m_storedHome, m_cache, stop))
        m_readSinceStored = 0;
}

FindSummary FindEngine::Run(const FindSnapshot& snapshot, const FindRequest& request,
                            std::stop_token stop, const HitSink& sink)
{
    const bool inNames = request.scope != FindScope::Notes;
    const bool inNotes = request.scope != FindScope::Names;
    const ListingOrder order = OrderForListing(snapshot);
    const std::optional<UnsavedNote>& unsaved = request.unsavedNote;
    if (inNotes) {
        if (m_options.watchFolders && !m_watch)
            m_watch.emplace();
        if (m_watch)
            m_watch->Collect();
        // Before any note is looked up, so that the notes this search uses count for its round and
        // EndRound can tell the others.
        m_cache.BeginRound();
        OpenStore(snapshot.Home());
    }
    NoteFileReader reader(snapshot.Home(), m_osPath, m_cache, m_watch ? &*m_watch : nullptr,
                          m_options.trustAfter);
    // The notes not kept from earlier searches are read ahead, in the order searched.
    std::vector<bool> readingAhead(inNotes ? order.nodes.size() : 0, false);
    std::vector<std::string_view> notReadYet;
    // The first search of a notebook keeps nothing yet: no note need be looked up.
    const bool anyKept = m_cache.Files() > 0;
    for (std::size_t at = 0; at < readingAhead.size(); ++at) {
        const std::string_view file = snapshot.File(order.nodes[at]);
        // The note being edited is not read ahead, as its text comes with the request.
        if (!file.empty() && !(unsaved && file == unsaved->file) &&
            !(anyKept && reader.Kept(file))) {
            readingAhead[at] = true;
            notReadYet.push_back(file);
            reader.WatchFolderOf(file);
        }
    }
    std::optional<NoteReadAhead> ahead;
    // The check for an empty list matters when readAheadFrom is 0. Without threads the flags are
    // cleared, so that the loop below never asks the empty ahead for a note.
    if (!notReadYet.empty() && notReadYet.size() >= m_options.readAheadFrom)
        ahead.emplace(
            snapshot.Home(), m_osPath, std::move(notReadYet), NoteTextCache::kLargestKept, m_store,
            NoteReadAhead::Search{request.pattern,
                                  request.noteMatchFilter ? &request.noteMatchFilter : nullptr});
    else
        readingAhead.assign(readingAhead.size(), false);
    // Counts through the list given to the threads, which holds only the flagged nodes, in search
    // order: with nodes 0, 3 and 4 flagged, node 3 takes note 1.
    std::size_t takenAhead = 0;

    FindSummary summary;
    std::vector<FindHit> batch;
    bool handedOut = false;
    Clock::time_point lastBatch = Clock::now();
    Clock::duration batchWait = kFirstBatchWait;
    std::size_t done = 0;
    WorkProgress* const progress = request.progress.get();
    if (progress)
        progress->SetTotal(order.nodes.size());
    for (; done < order.nodes.size() && !stop.stop_requested(); ++done) {
        if (progress)
            progress->SetDone(done);
        const std::uint32_t node = order.nodes[done];
        FindHit hit;
        if (inNames) {
            const FindPattern::Count count = request.pattern.CountIn(snapshot.Name(node));
            hit.nameMatches = count.matches;
            hit.nameAt = count.first;
        }
        const std::string_view file = snapshot.File(node);
        if (inNotes && !file.empty()) {
            PieceMatcher matcher = request.noteMatchFilter
                                       ? PieceMatcher(request.pattern, request.noteMatchFilter)
                                       : PieceMatcher(request.pattern);
            // What the threads ahead found in the note, which stands for the matcher's.
            std::optional<NoteReadAhead::Note::Found> foundAhead;
            try {
                if (unsaved && file == unsaved->file) {
                    // The flag is true when nothing follows the text; otherwise the same matcher
                    // goes on with the file's bytes from fileFrom.
                    matcher.Feed(unsaved->bytes, !unsaved->fileFrom);
                    if (unsaved->fileFrom)
                        reader.ReadFrom(file, *unsaved->fileFrom, matcher, stop);
                } else {
                    std::optional<NoteReadAhead::Note> read =
                        readingAhead[done] ? ahead->Take(takenAhead++) : std::nullopt;
                    reader.Read(file, matcher, stop, read ? &*read : nullptr);
                    // Taken over only once Read has returned: when it throws, the matcher's own
                    // count is used.
                    if (read)
                        foundAhead = std::move(read->found);
                }
            } catch (const FileError& error) {
                // Kept in the hit, so that one unreadable note does not end the search and matches
                // in the node's name still count.
                hit.unreadable = error;
            } catch (const std::bad_alloc&) {
                // No memory to keep this note: it is told as one that could not be read.
                hit.unreadable =
                    FileError(FileErrorCause::TooLarge, snapshot.Home() + std::string(file));
            }
            hit.noteMatches = foundAhead ? foundAhead->matches : matcher.Matches();
            hit.line = foundAhead ? std::move(foundAhead->line) : matcher.FirstLine();
        }
        if (hit.nameMatches == 0 && hit.noteMatches == 0 && !hit.unreadable)
            continue;

        // The order puts the nodes in the tree first, inTree of them; those after it get no item.
        hit.item = done < order.inTree ? snapshot.Item(node) : nullptr;
        hit.node = node;
        const std::string_view path = snapshot.Path(node);
        const std::string_view name = snapshot.Name(node);
        hit.fullPath.reserve(path.size() + 1 + name.size());
        hit.fullPath.append(path).append(1, '/').append(name);
        // Past the position and the slash: after the position "1.2" the name starts at 4.
        hit.nameStart = path.size() + 1;
        summary.nodes += hit.nameMatches + hit.noteMatches > 0 ? 1 : 0;
        summary.matches += hit.nameMatches + hit.noteMatches;
        summary.unreadable += hit.unreadable ? 1 : 0;
        batch.push_back(std::move(hit));

        const Clock::time_point now = Clock::now();
        // Looked at only when a hit is added, so a waiting batch goes out with a later hit or
        // after the loop. The first hit goes out at once; the waits after it are 25, 50, 100, 200
        // and then 400 ms.
        if (!handedOut || now - lastBatch >= batchWait) {
            sink(std::move(batch));
            batch = {};
            if (handedOut)
                batchWait = std::min<Clock::duration>(batchWait * 2, kLongestBatchWait);
            handedOut = true;
            lastBatch = now;
        }
    }
    summary.completed = done == order.nodes.size();
    if (progress)
        progress->SetDone(done);
    if (!batch.empty())
        sink(std::move(batch));
    if (inNotes) {
        // After a stopped search the notes it did not reach must not be taken for gone.
        m_cache.EndRound(summary.completed);
        if (m_watch)
            m_watch->EndSearch(summary.completed);
    }
    summary.notesRead = reader.FilesRead();
    summary.notesKept = reader.FilesKept();
    summary.notesStored = reader.FilesStored();
    // A search of names alone leaves both as they were, so it does not affect whether the notes
    // are stored.
    if (inNotes) {
        m_lastCompleted = summary.completed;
        m_readSinceStored += reader.FilesRead();
    }
    summary.bytesRead = reader.BytesRead();
    // Asked after EndRound, which may have let notes go.
    summary.keptBytes = m_cache.KeptBytes();
    summary.keptMemory = m_cache.MemoryBytes();
    return summary;
}
