#include "exchange/NotebookExport.h"

#include "tree/TreeListing.h"

#include <new>

namespace {

// The document goes out in pieces of about this size.
constexpr std::size_t kPieceSize = 1 << 20;

// A note as the editor shows it: CR LF pairs become single line ends. Runs between CRs
// move whole: a note is mostly text between line ends.
std::string NoteText(std::string text)
{
    const auto cr = [&text](std::size_t from) {
        const std::size_t found = text.find('\r', from);
        return found == std::string::npos ? text.size() : found;
    };
    std::size_t from = cr(0);
    std::size_t to = from;
    while (from < text.size()) {
        // text[from] is a CR: it goes when a LF follows.
        const bool dropped = from + 1 < text.size() && text[from + 1] == '\n';
        const std::size_t runStart = dropped ? from + 1 : from;
        const std::size_t runEnd = cr(from + 1);
        std::char_traits<char>::move(text.data() + to, text.data() + runStart, runEnd - runStart);
        to += runEnd - runStart;
        from = runEnd;
    }
    text.resize(to);
    return text;
}

class Exporter {
public:
    Exporter(DocumentState& doc, const NoteStorage& storage, const ExportRequest& request,
             const ByteSink& sink)
        : m_doc(doc), m_storage(storage), m_request(request), m_sink(sink),
          m_writer(MakeExportWriter(request.format, m_out))
    {}

    std::vector<UnreadNote> Run()
    {
        const TreeListing listing = ListTree(m_doc);
        const std::size_t shown = listing.shown.size();
        const auto entry = [&](std::size_t i) -> const ListedNode& {
            return i < shown ? listing.shown[i] : listing.orphans[i - shown];
        };
        const auto heading = [&](std::size_t i) { return Heading(entry(i), i >= shown); };

        m_writer->Begin(m_request.title);
        if (m_writer->WantsContents())
            m_writer->Contents(shown + listing.orphans.size(), shown, heading);
        for (std::size_t i = 0; i < shown + listing.orphans.size(); ++i) {
            if (i == shown)
                m_writer->OrphansTitle();
            m_writer->Node(heading(i));
            WriteNote(entry(i));
            if (m_out.size() >= kPieceSize)
                Flush();
        }
        m_writer->End();
        Flush();
        return std::move(m_unread);
    }

private:
    ExportHeading Heading(const ListedNode& entry, bool orphan) const
    {
        ExportHeading heading;
        heading.line = entry.line;
        if (orphan) {
            heading.level = 2;
            heading.name = m_request.toUtf8(FullPath(*entry.node));
            return heading;
        }
        heading.level = entry.depth + 1;
        heading.name = m_request.toUtf8(entry.node->m_strName);
        if (heading.level > kHeadingLevels)
            heading.fullPath = m_request.toUtf8(FullPath(*entry.node));
        return heading;
    }

    void WriteNote(const ListedNode& entry)
    {
        const std::string_view file = entry.node->m_strFile;
        if (file.empty())
            return;
        std::string text;
        try {
            text = NoteText(m_request.toUtf8(m_storage.Read(file)));
        } catch (const FileError& error) {
            Unread(entry.line, file, error);
            return;
        } catch (const std::bad_alloc&) {
            // Memory for this note's copies ran out: the notes after it may fit.
            Unread(entry.line, file, FileError(FileErrorCause::TooLarge, m_storage.NotePath(file)));
            return;
        }
        m_writer->Note(text);
    }

    void Unread(std::size_t line, std::string_view file, const FileError& error)
    {
        m_unread.push_back({line, std::string(file), error});
        m_writer->Unread(UnreadMark(m_unread.back(), m_request.toUtf8));
    }

    void Flush()
    {
        if (!m_out.empty())
            m_sink(m_out);
        m_out.clear();
    }

    DocumentState& m_doc;
    const NoteStorage& m_storage;
    const ExportRequest& m_request;
    const ByteSink& m_sink;
    std::string m_out;
    std::unique_ptr<ExportWriter> m_writer;
    std::vector<UnreadNote> m_unread;
};

} // namespace

std::vector<UnreadNote> ExportNotebook(DocumentState& doc, const NoteStorage& storage,
                                       const ExportRequest& request, const ByteSink& sink)
{
    return Exporter(doc, storage, request, sink).Run();
}

std::string UnreadMark(const UnreadNote& note, const ToUtf8& toUtf8)
{
    return "Note file not read: " + toUtf8(note.file) + " (" +
           std::string(CauseDescription(note.error.cause())) + ")";
}
