/*
 * Writes the tree and its notes as one document. ExportNotebook makes an Exporter for a single
 * run, whose format writer appends to m_out; the run hands m_out to the sink between nodes once it
 * is large enough, and again after the end. Notes are read one at a time, and one that cannot be
 * read leaves a mark and an entry in the result while the export goes on. Markdown notes in an
 * HTML page pass through MarkdownNotes, which resolves links from the same listing that numbers
 * the headings.
 */
#include "exchange/NotebookExport.h"

#include "markdown/MarkdownHtml.h"
#include "notes/NotePictures.h"
#include "tree/TreeListing.h"

#include <new>
#include <openssl/evp.h>
#include <unordered_map>
#include <unordered_set>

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
    // Text before the first CR is already in place, so a note without CRs is not moved at all.
    std::size_t from = cr(0);
    std::size_t to = from;
    while (from < text.size()) {
        // text[from] is a CR: it goes when a LF follows.
        const bool dropped = from + 1 < text.size() && text[from + 1] == '\n';
        // For "a\r\nb\rc" the first run skips its CR and moves "\nb" to 1, the second keeps its CR
        // and moves "\rc" to 3: "a\nb\rc", 5 bytes.
        const std::size_t runStart = dropped ? from + 1 : from;
        const std::size_t runEnd = cr(from + 1);
        // Source and target may overlap, so this has to be a move and not a copy.
        std::char_traits<char>::move(text.data() + to, text.data() + runStart, runEnd - runStart);
        to += runEnd - runStart;
        from = runEnd;
    }
    text.resize(to);
    return text;
}

std::string Base64(std::string_view bytes)
{
    // Four characters for each three bytes begun, and one more for the NUL that EVP_EncodeBlock
    // writes: 4 bytes need 4 * 2 + 1 = 9.
    std::string encoded(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int length =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()),
                        reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()));
    // The returned length leaves out the NUL, so this cuts it off.
    encoded.resize(std::size_t(length));
    return encoded;
}

// Markdown notes in a page: node links lead to the nodes' headings, and pictures are
// embedded or named where the caller copies them.
class MarkdownNotes {
public:
    MarkdownNotes(const DocumentState& doc, const NoteStorage& storage,
                  const ExportRequest& request, const TreeListing& listing)
        : m_doc(doc), m_storage(storage), m_request(request), m_listing(listing)
    {}

    std::string Html(std::string_view text)
    {
        MarkdownPage page;
        page.nodeHref = [this](std::string_view path) { return NodeHref(path); };
        page.pictureSrc = [this](std::string_view destination) { return PictureSrc(destination); };
        return MarkdownToHtml(text, page);
    }

private:
    std::optional<std::string> NodeHref(std::string_view path)
    {
        if (!m_linesBuilt) {
            // Built at the first link: most notebooks have none.
            for (const auto* nodes : {&m_listing.shown, &m_listing.orphans}) {
                // The first node with a path keeps it: shown nodes go in before orphans, so a link
                // to a path both have leads to the shown one.
                for (const ListedNode& entry : *nodes)
                    m_lineOfPath.try_emplace(FullPath(*entry.node), entry.line);
            }
            m_linesBuilt = true;
        }
        // The keys are code-page bytes as FullPath gives them, while the link comes from UTF-8
        // text.
        const auto found = m_lineOfPath.find(m_request.fromUtf8(path));
        if (found == m_lineOfPath.end())
            return std::nullopt;
        // The number is the node's line, the same value Heading puts into heading.line.
        return "#n" + std::to_string(found->second);
    }

    std::optional<std::string> PictureSrc(std::string_view destination)
    {
        const std::optional<std::string> utf8 = PictureFileOf(destination);
        if (!utf8)
            return std::nullopt;
        const std::string file = m_request.fromUtf8(*utf8);
        // Checked before anything is read or told, so a name outside the home prefix reaches
        // neither the storage nor onPicture.
        if (NoteLeavesHome(m_doc.m_strHome, file))
            return std::nullopt;
        const std::string_view mime = PictureMimeType(file);
        // A page reader shows SVG data only from a file of its own.
        if (m_request.embedPictures && !mime.empty() && mime != "image/svg+xml") {
            try {
                // A picture that cannot be read gives no source at all; it does not fall back to a
                // name in the pictures folder.
                return "data:" + std::string(mime) + ";base64," + Base64(m_storage.Read(file));
            } catch (const FileError&) {
                return std::nullopt;
            }
        }
        // m_told lasts for the whole run, so a picture shown by several notes is told once.
        if (m_told.insert(file).second && m_request.onPicture)
            m_request.onPicture(file);
        // The page gets the UTF-8 name, the callback above the code-page one.
        return m_request.picturesFolder + "/" + *utf8;
    }

    const DocumentState& m_doc;
    const NoteStorage& m_storage;
    const ExportRequest& m_request;
    const TreeListing& m_listing;
    bool m_linesBuilt = false;
    std::unordered_map<std::string, std::size_t> m_lineOfPath;
    std::unordered_set<std::string> m_told;
};

class Exporter {
public:
    Exporter(DocumentState& doc, const NoteStorage& storage, const ExportRequest& request,
             const ByteSink& sink)
        : m_doc(doc), m_storage(storage), m_request(request), m_sink(sink),
          m_writer(MakeExportWriter(request.format, m_out, request.words))
    {}

    std::vector<UnreadNote> Run()
    {
        const TreeListing listing = ListTree(m_doc);
        MarkdownNotes markdown(m_doc, m_storage, m_request, listing);
        // markdown lives on this stack frame, so m_markdown may be used only while Run is going
        // on.
        m_markdown = &markdown;
        const std::size_t shown = listing.shown.size();
        // One index runs through both lists: with 3 shown nodes, 2 is the last shown and 3 the
        // first orphan.
        const auto entry = [&](std::size_t i) -> const ListedNode& {
            return i < shown ? listing.shown[i] : listing.orphans[i - shown];
        };
        const auto heading = [&](std::size_t i) { return Heading(entry(i), i >= shown); };

        WorkProgress* const progress = m_request.progress;
        if (progress)
            progress->SetTotal(shown + listing.orphans.size());
        m_writer->Begin(m_request.title);
        // The contents take their headings from the same function and indexes as the nodes below,
        // so the two agree.
        if (m_writer->WantsContents())
            m_writer->Contents(shown + listing.orphans.size(), shown, heading);
        for (std::size_t i = 0; i < shown + listing.orphans.size(); ++i) {
            // Reached only when there are orphans, so without them no title is written.
            if (i == shown)
                m_writer->OrphansTitle();
            m_writer->Node(heading(i));
            WriteNote(entry(i));
            // Tested between nodes only: a piece can exceed kPieceSize by as much as the last node
            // added.
            if (m_out.size() >= kPieceSize)
                Flush();
            if (progress) {
                // A stop leaves by an exception: pieces already sent stay with the sink, and End
                // is not written.
                progress->ThrowIfStopped();
                progress->Advance();
            }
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
        // Orphans are not placed by depth: all get level 2 and are named by their full path.
        if (orphan) {
            heading.level = 2;
            heading.name = m_request.toUtf8(FullPath(*entry.node));
            return heading;
        }
        heading.level = entry.depth + 1;
        heading.name = m_request.toUtf8(entry.node->m_strName);
        // Past the last heading level the depth can no longer be told by the level, so the full
        // path goes along.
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
            // Read and converted before the writer gets anything, so a failure here leaves no
            // half-written note before the mark.
            text = NoteText(m_request.toUtf8(m_storage.Read(file)));
        } catch (const FileError& error) {
            Unread(entry.line, file, error);
            return;
        } catch (const std::bad_alloc&) {
            // Memory for this note's copies ran out: the notes after it may fit.
            Unread(entry.line, file, FileError(FileErrorCause::TooLarge, m_storage.NotePath(file)));
            return;
        }
        // Plain text goes to Note in every format; Markdown is turned into HTML here only for a
        // page, and otherwise passed on as it is.
        if (m_request.notes == NoteForm::Text)
            m_writer->Note(text);
        else if (m_request.format == ExportFormat::Html)
            m_writer->MarkdownNote(m_markdown->Html(text));
        else
            m_writer->MarkdownNote(text);
    }

    void Unread(std::size_t line, std::string_view file, const FileError& error)
    {
        // Stored first, because the mark is made from the stored entry.
        m_unread.push_back({line, std::string(file), error});
        m_writer->Unread(UnreadMark(m_unread.back(), m_request.toUtf8, m_request.words));
    }

    void Flush()
    {
        if (!m_out.empty())
            m_sink(m_out);
        // Emptied in place: the writer was made with this very string and goes on appending to it.
        m_out.clear();
    }

    DocumentState& m_doc;
    const NoteStorage& m_storage;
    const ExportRequest& m_request;
    const ByteSink& m_sink;
    // Must stay declared before m_writer, whose initializer uses it.
    std::string m_out;
    std::unique_ptr<ExportWriter> m_writer;
    MarkdownNotes* m_markdown = nullptr;
    std::vector<UnreadNote> m_unread;
};

} // namespace

std::vector<UnreadNote> ExportNotebook(DocumentState& doc, const NoteStorage& storage,
                                       const ExportRequest& request, const ByteSink& sink)
{
    return Exporter(doc, storage, request, sink).Run();
}

// Gives, for instance, the words of noteNotRead followed by ": a.txt (no such file)"; the cause
// stays English whatever the words are.
std::string UnreadMark(const UnreadNote& note, const ToUtf8& toUtf8, const ExportWords& words)
{
    return words.noteNotRead + ": " + toUtf8(note.file) + " (" +
           std::string(CauseDescription(note.error.cause())) + ")";
}
