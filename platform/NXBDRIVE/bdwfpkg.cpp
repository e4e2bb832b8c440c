// DWF packages, their outline, the open-item manager, the reader and
// rewriter and the draw controls (BDWF_Lib.h).
#include "NXBDRIVE/BDWF_Lib.h"
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "bdwfxml.h"

namespace {

// Parse looks for the manifest, section types and role strings below, and Make writes the same
// ones, so the two sides have to change together. A section whose type matches neither kPlot nor
// kMarkup is passed over without an error, so a mistyped constant would show up as missing pages
// or markups rather than as a failed read. kHeader is only written; Parse checks the header
// character by character.
const char kHeader[] = "(DWF V06.00)";
const char kManifest[] = "manifest.xml";
const char kPlot[] = "com.autodesk.dwf.ePlot";
const char kMarkup[] = "com.autodesk.dwf.eMarkup";
const char kStreamRole[] = "2d streaming graphics";
const char kMarkupRole[] = "2d vector markup";

// Goes through UTF-16, because Windows converts only between a code page and wide characters. Each
// direction is called twice, first for the length and then for the data. Lengths are passed
// explicitly, so no terminating null is counted or added. A failed conversion gives an empty
// string, the same result as empty input.
std::string Convert(const std::string& s, UINT from, UINT to)
{
    if (s.empty()) return s;
    int n = MultiByteToWideChar(from, 0, s.data(), (int)s.size(), nullptr, 0);
    if (n <= 0) return std::string();
    std::wstring w(n, L'\0');
    MultiByteToWideChar(from, 0, s.data(), (int)s.size(), &w[0], n);
    int m = WideCharToMultiByte(to, 0, w.data(), n, nullptr, 0, nullptr, nullptr);
    if (m <= 0) return std::string();
    std::string out(m, '\0');
    WideCharToMultiByte(to, 0, w.data(), n, &out[0], m, nullptr, nullptr);
    return out;
}
// Names, ids and texts are held in code page 932 (Japanese Shift-JIS) inside the program and in
// UTF-8 in the package. Hrefs and section names are not converted in either direction, since hrefs
// must match the zip entry names byte for byte.
std::string FromUtf8(const std::string& s) { return Convert(s, CP_UTF8, 932); }
std::string ToUtf8(const std::string& s) { return Convert(s, 932, CP_UTF8); }

// Numbers of a text separated by spaces: FALSE unless exactly n finite ones.
bool Numbers(const std::string& s, double* out, int n)
{
    const char* p = s.c_str();
    for (int k = 0; k < n; ++k) {
        char* e = nullptr;
        double v = strtod(p, &e);
        // strtod returns with e == p when no number is left, so too few values fail here. The 1e12
        // bound also keeps later products of these values far from overflow.
        if (e == p || !std::isfinite(v) || std::fabs(v) > 1e12) return false;
        out[k] = v;
        p = e;
    }
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') ++p;
    // Only white space may follow the last number. With n = 2, "210 297 " passes, while "210 297
    // 5" and "210 297mm" are refused.
    return *p == 0;
}

// Seventeen significant digits are enough for a double to read back as exactly the same value, so
// saving repeatedly doesn't make coordinates drift. The price is long text: 0.1 is written as
// 0.10000000000000001.
std::string Num(double v)
{
    char b[40];
    snprintf(b, sizeof b, "%.17g", v);
    return b;
}

// The descriptor href of a manifest section, or "".
std::string DescriptorOf(const BDWF_XNode& section)
{
    if (const BDWF_XNode* res = section.Child("Resources"))
        for (const BDWF_XNode& r : res->children)
            if (r.Local() == "Resource" && r.AttrOr("role") == "descriptor") return r.AttrOr("href");
    return std::string();
}

// The href of the graphic resource of a role in a descriptor, "" when none.
const BDWF_XNode* GraphicOf(const BDWF_XNode& root, const char* role)
{
    // The result points into root, so it is valid only as long as the parsed tree is. When a role
    // occurs twice, the first one counts.
    if (const BDWF_XNode* res = root.Child("Resources"))
        for (const BDWF_XNode& r : res->children)
            if (r.Local() == "GraphicResource" && r.AttrOr("role") == role) return &r;
    return nullptr;
}

// Writes what the markup loop of Parse reads back, so a new attribute or element has to be added
// in both places. pageObject is the objectId of the owning page, the only link from a markup to
// its page in the file.
std::string MarkupXml(const BDWF_CMarkupData& m, const std::string& pageObject)
{
    std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    x += "<eMarkup:Markup xmlns:eMarkup=\"DWF-eMarkup:1.0\" version=\"1.0\" name=\"" + bdwfXmlEscape(ToUtf8(m.name)) +
         "\" objectId=\"" + bdwfXmlEscape(ToUtf8(m.id)) + "\" page=\"" + bdwfXmlEscape(ToUtf8(pageObject)) +
         "\" status=\"" + std::to_string(m.status) + "\"";
    if (!m.modifiedBy.empty()) x += " modifiedBy=\"" + bdwfXmlEscape(ToUtf8(m.modifiedBy)) + "\"";
    x += ">\n";
    x += "  <eMarkup:Rect x1=\"" + Num(m.rect.x1) + "\" y1=\"" + Num(m.rect.y1) + "\" x2=\"" + Num(m.rect.x2) +
         "\" y2=\"" + Num(m.rect.y2) + "\"/>\n";
    // The text index in the file starts at 1, so text[0] is written as index 1 and text[3] as
    // index 4. Parse subtracts the 1 again.
    for (int k = 0; k < 4; ++k)
        x += "  <eMarkup:Text index=\"" + std::to_string(k + 1) + "\">" + bdwfXmlEscape(ToUtf8(m.text[k])) +
             "</eMarkup:Text>\n";
    // The href goes out without ToUtf8 because it was stored without FromUtf8; converting it could
    // break the match with its zip entry.
    if (!m.vectorHref.empty())
        x += "  <eMarkup:Resources><eMarkup:GraphicResource role=\"" + std::string(kMarkupRole) +
             "\" mime=\"application/x-w2d\" href=\"" + bdwfXmlEscape(m.vectorHref) + "\"/></eMarkup:Resources>\n";
    x += "</eMarkup:Markup>\n";
    return x;
}

// Used only by Make. Serialize keeps the page descriptors as they were read, so a change to a
// BDWF_CPageData does not reach an existing file on saving.
std::string PageXml(const BDWF_CPageData& p)
{
    std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    x += "<ePlot:Page xmlns:ePlot=\"DWF-ePlot:1.2\" version=\"1.2\" name=\"" + bdwfXmlEscape(ToUtf8(p.name)) +
         "\" objectId=\"" + bdwfXmlEscape(ToUtf8(p.id)) + "\"";
    if (!p.creator.empty()) x += " creator=\"" + bdwfXmlEscape(ToUtf8(p.creator)) + "\"";
    x += ">\n  <ePlot:Paper units=\"mm\" width=\"" + Num(p.width) + "\" height=\"" + Num(p.height) + "\"/>\n";
    if (!p.streamHref.empty()) {
        std::string t;
        // The 16 values are joined by single spaces, the form that Numbers takes apart again in
        // Parse.
        for (int k = 0; k < 16; ++k) t += (k ? " " : "") + Num(p.transform[k]);
        x += "  <ePlot:Resources><ePlot:GraphicResource role=\"" + std::string(kStreamRole) +
             "\" mime=\"application/x-w2d\" href=\"" + bdwfXmlEscape(p.streamHref) + "\" transform=\"" + t + "\"";
        if (p.bHasExtents)
            x += " extents=\"" + Num(p.extents.x1) + " " + Num(p.extents.y1) + " " + Num(p.extents.x2) + " " +
                 Num(p.extents.y2) + "\"";
        x += "/></ePlot:Resources>\n";
    }
    x += "</ePlot:Page>\n";
    return x;
}

// The objectId and title given here also serve as fallbacks: Parse uses them when the descriptor
// itself has no objectId or name.
std::string SectionXml(const char* type, const std::string& name, const std::string& title, const std::string& id,
                       const std::string& descriptor)
{
    return "    <dwf:Section type=\"" + std::string(type) + "\" name=\"" + bdwfXmlEscape(name) + "\" title=\"" +
           bdwfXmlEscape(ToUtf8(title)) + "\" objectId=\"" + bdwfXmlEscape(ToUtf8(id)) +
           "\">\n      <dwf:Resources><dwf:Resource role=\"descriptor\" mime=\"text/xml\" href=\"" +
           bdwfXmlEscape(descriptor) + "\"/></dwf:Resources>\n    </dwf:Section>\n";
}

bool IsDirectory(const CString& path)
{
    DWORD a = GetFileAttributesA(path);
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// Writes bytes to a new file; FALSE when not all of them were written.
bool WriteNewFile(const CString& path, const std::string& bytes, DWORD disposition)
{
    // The share mode 0 keeps other programs from opening the file while it is half written. The
    // disposition decides about an existing file: the extraction passes CREATE_NEW and fails on
    // one, the save passes CREATE_ALWAYS and overwrites a left-over temporary file.
    HANDLE h = CreateFileA(path, GENERIC_WRITE, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    size_t done = 0;
    bool ok = true;
    while (ok && done < bytes.size()) {
        // Written in pieces of at most 1 MiB, because WriteFile takes a 32-bit count while the
        // size of the string may be larger. A short write counts as a failure.
        DWORD n = 0, want = (DWORD)std::min<size_t>(bytes.size() - done, 1 << 20);
        ok = WriteFile(h, bytes.data() + done, want, &n, nullptr) && n == want;
        done += n;
    }
    // Flushing here brings out disk errors that a buffered write would hide, so Flush doesn't
    // replace the user's file with one that is not yet on the disk.
    if (ok) ok = FlushFileBuffers(h) != 0;
    CloseHandle(h);
    // The handle has to be closed first, as it was opened without delete sharing and the file
    // could not be deleted while it is open.
    if (!ok) DeleteFileA(path);
    return ok;
}

} // namespace

// ---------------------------------------------------------------------------

BOOL bdwfIsSafeEntryName(const std::string& name)
{
    if (name.empty() || name.size() > 200 || name[0] == '/') return FALSE;
    size_t b = 0;
    // The comparison is <= so that the empty piece after a trailing slash is looked at too. For
    // "a/" the first round takes "a" and sets b to 2, the second finds an empty segment and
    // refuses the name. Without a trailing slash, b ends at size + 1 and the loop stops.
    while (b <= name.size()) {
        size_t e = name.find('/', b);
        if (e == std::string::npos) e = name.size();
        std::string seg = name.substr(b, e - b);
        if (seg.empty() || seg == "." || seg == "..") return FALSE;
        // Windows drops dots and spaces at the end of a name, so "a." and "a" would land on the
        // same file.
        if (seg.back() == '.' || seg.back() == ' ') return FALSE;
        // The control character test comes first and also catches a null byte, for which strchr
        // would find the terminator of its list. Refusing the backslash and colon rules out drive
        // letters, alternate streams and separators that the split at '/' does not see.
        for (unsigned char c : seg)
            if (c < 0x20 || strchr("\\:*?\"<>|", c)) return FALSE;
        // Windows treats a device name as the device even with an extension, so only the part
        // before the first dot is compared, in capitals. "nul.txt" gives "NUL" and is refused, as
        // is "com1.dat"; "com10" has five characters and passes.
        std::string stem = seg.substr(0, seg.find('.'));
        for (char& c : stem) c = (char)toupper((unsigned char)c);
        static const char* const devices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
        for (const char* d : devices)
            if (stem == d) return FALSE;
        if (stem.size() == 4 && (stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0) &&
            isdigit((unsigned char)stem[3]))
            return FALSE;
        b = e + 1;
    }
    return TRUE;
}

// Empties the folder depth first and then removes it. Single deletions are not checked; a file
// that stays behind makes the final RemoveDirectoryA fail, and that gives the result. A folder
// that does not exist counts as removed.
BOOL bdwfRemoveFolderTree(LPCSTR pszFolder)
{
    if (!pszFolder || !*pszFolder) return FALSE;
    CString folder(pszFolder);
    if (folder.Right(1) != "\\") folder += "\\";
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA(folder + "*", &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            if (!strcmp(fd.cFileName, ".") || !strcmp(fd.cFileName, "..")) continue;
            CString p = folder + fd.cFileName;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                // A junction or directory link is removed as a link. Descending into it would
                // delete the files of the folder it points to.
                if (fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
                    RemoveDirectoryA(p);
                else
                    bdwfRemoveFolderTree(p);
            } else {
                // DeleteFileA refuses read-only files, so the attribute is cleared first.
                if (fd.dwFileAttributes & FILE_ATTRIBUTE_READONLY) SetFileAttributesA(p, FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(p);
            }
        } while (FindNextFileA(h, &fd));
        // The search handle has to be closed before the folder is removed, since an open search
        // keeps the folder in use.
        FindClose(h);
    }
    return RemoveDirectoryA(pszFolder) || GetFileAttributesA(pszFolder) == INVALID_FILE_ATTRIBUTES;
}

// ---------------------------------------------------------------------------

BDWF_CPageData* BDWF_COutline::FindPage(UINT nId)
{
    for (auto& p : pages)
        if (p.nId == nId) return &p;
    return nullptr;
}
const BDWF_CPageData* BDWF_COutline::FindPage(UINT nId) const
{
    return const_cast<BDWF_COutline*>(this)->FindPage(nId);
}

const BDWF_CZipEntry* BDWF_CPackage::FindEntry(const std::string& name) const
{
    for (const auto& e : m_entries)
        if (e.name == name) return &e;
    return nullptr;
}

// Reads in the order header, zip entries, manifest, pages, markups and stops at the first fault
// with its code. The outline may then be partly filled, so a caller has to drop the package on any
// result but BDWF_READ_OK, as ReadBytes does.
int BDWF_CPackage::Parse(const std::string& bytes, const std::string& password)
{
    m_outline = BDWF_COutline();
    m_entries.clear();
    m_password = password;
    // The header is 12 characters long: "(DWF V" at 0 to 5, the major version at 6 and 7, a dot at
    // 8, the minor version at 9 and 10 and ")" at 11. "(DWF V06.00)" gives major 6; any minor
    // version is accepted.
    if (bytes.size() < 12 || bytes.compare(0, 6, "(DWF V") != 0 || bytes[11] != ')') return BDWF_READ_NOT_DWF;
    int major = 0, minor = 0;
    if (!isdigit((unsigned char)bytes[6]) || !isdigit((unsigned char)bytes[7]) || bytes[8] != '.' ||
        !isdigit((unsigned char)bytes[9]) || !isdigit((unsigned char)bytes[10]))
        return BDWF_READ_NOT_DWF;
    major = (bytes[6] - '0') * 10 + (bytes[7] - '0');
    minor = (bytes[9] - '0') * 10 + (bytes[10] - '0');
    (void)minor;
    if (major != 6) return BDWF_READ_BAD_VERSION;
    int r = bdwfZipRead(bytes, password, m_entries, &m_bEncrypted);
    if (r != BDWF_READ_OK) return r;

    const BDWF_CZipEntry* man = FindEntry(kManifest);
    BDWF_XNode root;
    if (!man || !bdwfXmlParse(man->data, root, BDWF_MAX_XML_DEPTH) || root.Local() != "Manifest")
        return BDWF_READ_BAD_MANIFEST;
    m_outline.objectId = FromUtf8(root.AttrOr("objectId"));
    const BDWF_XNode* sections = root.Child("Sections");
    if (!sections) return BDWF_READ_BAD_MANIFEST;

    auto descriptor = [&](const BDWF_XNode& sec, BDWF_XNode& out, std::string& href) {
        href = DescriptorOf(sec);
        const BDWF_CZipEntry* d = href.empty() ? nullptr : FindEntry(href);
        return d && bdwfXmlParse(d->data, out, BDWF_MAX_XML_DEPTH);
    };
    // every descriptor once: a markup's descriptor is rewritten when the
    // markups are saved, so it may be no other entry's
    std::vector<std::string> used{kManifest};
    auto fresh = [&](const std::string& href) {
        for (const auto& u : used)
            if (u == href) return false;
        used.push_back(href);
        return true;
    };
    // pages first, then the markups of each page
    for (const BDWF_XNode& sec : sections->children) {
        if (sec.Local() != "Section" || sec.AttrOr("type") != kPlot) continue;
        BDWF_CPageData p;
        BDWF_XNode d;
        if (!descriptor(sec, d, p.descriptor) || d.Local() != "Page" || !fresh(p.descriptor))
            return BDWF_READ_BAD_DESCRIPTOR;
        p.section = sec.AttrOr("name");
        p.id = FromUtf8(d.AttrOr("objectId", sec.AttrOr("objectId").c_str()));
        p.name = FromUtf8(d.AttrOr("name", sec.AttrOr("title").c_str()));
        p.creator = FromUtf8(d.AttrOr("creator"));
        const BDWF_XNode* paper = d.Child("Paper");
        double wh[2];
        // Joining both attributes lets one call check them. If either is missing, a single number
        // remains and the page is refused.
        if (!paper || !Numbers(paper->AttrOr("width") + " " + paper->AttrOr("height"), wh, 2) || wh[0] <= 0 ||
            wh[1] <= 0)
            return BDWF_READ_BAD_DESCRIPTOR;
        p.width = wh[0];
        p.height = wh[1];
        // A page without a stream is accepted and keeps an empty streamHref, which the users of
        // the outline test for. If a stream is named, its entry has to exist.
        if (const BDWF_XNode* g = GraphicOf(d, kStreamRole)) {
            p.streamHref = g->AttrOr("href");
            if (!bdwfIsSafeEntryName(p.streamHref) || !FindEntry(p.streamHref)) return BDWF_READ_BAD_DESCRIPTOR;
            if (const std::string* t = g->Attr("transform"))
                if (!Numbers(*t, p.transform, 16)) return BDWF_READ_BAD_DESCRIPTOR;
            if (const std::string* e = g->Attr("extents")) {
                double v[4];
                if (!Numbers(*e, v, 4)) return BDWF_READ_BAD_DESCRIPTOR;
                p.extents = {v[0], v[1], v[2], v[3]};
                p.bHasExtents = true;
            }
        }
        // Markups refer to their page by id, so two pages with the same id would leave the owner
        // in doubt.
        for (const auto& o : m_outline.pages)
            if (o.id == p.id) return BDWF_READ_BAD_DESCRIPTOR;
        // Page numbers start at 1 and follow the order of the manifest. They are not stored in the
        // file.
        p.nId = (UINT)m_outline.pages.size() + 1;
        m_outline.pages.push_back(std::move(p));
    }
    for (const BDWF_XNode& sec : sections->children) {
        if (sec.Local() != "Section" || sec.AttrOr("type") != kMarkup) continue;
        BDWF_CMarkupData m;
        BDWF_XNode d;
        if (!descriptor(sec, d, m.descriptor) || d.Local() != "Markup" || !fresh(m.descriptor))
            return BDWF_READ_BAD_DESCRIPTOR;
        m.section = sec.AttrOr("name");
        m.id = FromUtf8(d.AttrOr("objectId", sec.AttrOr("objectId").c_str()));
        m.name = FromUtf8(d.AttrOr("name", sec.AttrOr("title").c_str()));
        m.modifiedBy = FromUtf8(d.AttrOr("modifiedBy"));
        const std::string page = FromUtf8(d.AttrOr("page"));
        BDWF_CPageData* owner = nullptr;
        for (auto& p : m_outline.pages)
            if (p.id == page) owner = &p;
        if (!owner) return BDWF_READ_BAD_DESCRIPTOR;
        double st;
        // The status has to be a whole number from 0 to 3, matching the four texts of
        // GetStatusString_Jpn; 1.5 or 4 fails the read. A missing attribute counts as 0.
        if (!Numbers(d.AttrOr("status", "0"), &st, 1) || st < 0 || st > 3 || st != std::floor(st))
            return BDWF_READ_BAD_DESCRIPTOR;
        m.status = (int)st;
        if (const BDWF_XNode* rc = d.Child("Rect")) {
            double v[4];
            if (!Numbers(rc->AttrOr("x1") + " " + rc->AttrOr("y1") + " " + rc->AttrOr("x2") + " " + rc->AttrOr("y2"),
                         v, 4))
                return BDWF_READ_BAD_DESCRIPTOR;
            // The corners may come in any order and are sorted here: x1 = 50 and x2 = 10 become 10
            // and 50. Later code can rely on x1 <= x2 and y1 <= y2.
            m.rect = {std::min(v[0], v[2]), std::min(v[1], v[3]), std::max(v[0], v[2]), std::max(v[1], v[3])};
        }
        for (const BDWF_XNode& t : d.children) {
            if (t.Local() != "Text") continue;
            double ix;
            if (!Numbers(t.AttrOr("index"), &ix, 1) || ix < 1 || ix > 4 || ix != std::floor(ix))
                return BDWF_READ_BAD_DESCRIPTOR;
            // The index was checked to be 1 to 4, so it stays inside the array. If an index occurs
            // twice, the later element wins.
            m.text[(int)ix - 1] = FromUtf8(t.text);
        }
        if (const BDWF_XNode* g = GraphicOf(d, kMarkupRole)) {
            m.vectorHref = g->AttrOr("href");
            if (!bdwfIsSafeEntryName(m.vectorHref) || !FindEntry(m.vectorHref)) return BDWF_READ_BAD_DESCRIPTOR;
        }
        // Markup ids need to be unique only within their page, and the numbers given below also
        // start again at 1 on each page.
        for (const auto& o : owner->markups)
            if (o.id == m.id) return BDWF_READ_BAD_DESCRIPTOR;
        m.nId = (UINT)owner->markups.size() + 1;
        owner->markups.push_back(std::move(m));
    }
    return BDWF_READ_OK;
}

// Copies the entries and builds only the markup descriptors of the chosen pages anew; a null or
// empty list chooses all pages. The other entries, including the markups of pages not chosen, go
// out with the data in m_entries, so unsaved changes there stay out of the file.
std::string BDWF_CPackage::Serialize(const std::vector<UINT>* pPages) const
{
    std::vector<BDWF_CZipEntry> out = m_entries;
    for (const BDWF_CPageData& p : m_outline.pages) {
        if (pPages && !pPages->empty()) {
            bool chosen = false;
            for (UINT n : *pPages) chosen = chosen || n == p.nId;
            if (!chosen) continue;
        }
        for (const BDWF_CMarkupData& m : p.markups)
            for (auto& e : out)
                if (e.name == m.descriptor) e.data = MarkupXml(m, p.id);
    }
    return bdwfZipWrite(out, kHeader, m_password);
}

// Builds a package from an outline alone. Missing section names, descriptors and numbers are
// filled in on the package's own copy, so the caller's outline stays as it was.
BDWF_CPackage BDWF_CPackage::Make(const BDWF_COutline& outline, const std::string& password)
{
    BDWF_CPackage pkg;
    pkg.m_outline = outline;
    pkg.m_password = password;
    pkg.m_bEncrypted = !password.empty();
    std::string man = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<dwf:Manifest xmlns:dwf=\"DWF-Manifest:6.0\" dwf:version=\"6.0\" objectId=\"" +
                      bdwfXmlEscape(ToUtf8(outline.objectId)) + "\">\n  <dwf:Sections>\n";
    std::vector<BDWF_CZipEntry> streams;
    UINT np = 0;
    for (BDWF_CPageData& p : pkg.m_outline.pages) {
        p.nId = ++np;
        // The section name has to be settled before the descriptor, which is derived from it: page
        // 2 gets the section "com.autodesk.dwf.ePlot_2" and the descriptor
        // "com.autodesk.dwf.ePlot_2/descriptor.xml".
        if (p.section.empty()) p.section = std::string(kPlot) + "_" + std::to_string(p.nId);
        if (p.descriptor.empty()) p.descriptor = p.section + "/descriptor.xml";
        man += SectionXml(kPlot, p.section, p.name, p.id, p.descriptor);
        pkg.m_entries.push_back({p.descriptor, PageXml(p), true});
        if (!p.streamHref.empty()) streams.push_back({p.streamHref, "(W2D V06.00)" + p.name, true});
    }
    // nm counts across all pages and k within one page. With two markups on page 1 and one on page
    // 2, the section names end in 1, 2 and 3 while the ids are 1, 2 and 1. Naming by k would give
    // two markups the same descriptor.
    UINT nm = 0;
    for (BDWF_CPageData& p : pkg.m_outline.pages) {
        UINT k = 0;
        for (BDWF_CMarkupData& m : p.markups) {
            m.nId = ++k;
            ++nm;
            if (m.section.empty()) m.section = std::string(kMarkup) + "_" + std::to_string(nm);
            if (m.descriptor.empty()) m.descriptor = m.section + "/descriptor.xml";
            man += SectionXml(kMarkup, m.section, m.name, m.id, m.descriptor);
            pkg.m_entries.push_back({m.descriptor, MarkupXml(m, p.id), true});
            if (!m.vectorHref.empty()) streams.push_back({m.vectorHref, "(W2D V06.00)" + m.name, true});
        }
    }
    man += "  </dwf:Sections>\n</dwf:Manifest>\n";
    // The manifest text is complete only now, yet its entry goes to the front. The descriptors
    // follow it and the streams come last.
    pkg.m_entries.insert(pkg.m_entries.begin(), BDWF_CZipEntry{kManifest, man, true});
    pkg.m_entries.insert(pkg.m_entries.end(), streams.begin(), streams.end());
    return pkg;
}

// A status outside 0 to 3 gives an empty string.
CString BDWF_CEplotMarkupStatusItem::GetStatusString_Jpn(int nStatus)
{
    static const char* const texts[] = {"なし", "質問", "検討中", "完了"};
    return (nStatus >= 0 && nStatus <= 3) ? CString(texts[nStatus]) : CString();
}

// ---------------------------------------------------------------------------

namespace {

// The whole file, or a read code.
int ReadWhole(LPCSTR pszPath, std::string& out)
{
    // Sharing for writing lets the read succeed while another program has the file open for
    // writing.
    HANDLE h = CreateFileA(pszPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return BDWF_READ_CANNOT_READ;
    LARGE_INTEGER size;
    int r = BDWF_READ_OK;
    if (!GetFileSizeEx(h, &size)) {
        r = BDWF_READ_CANNOT_READ;
    } else if (size.QuadPart > BDWF_MAX_FILE) {
        r = BDWF_READ_TOO_LARGE;
    } else {
        // The size is checked against BDWF_MAX_FILE before this, so a huge file does not lead to a
        // huge allocation.
        out.resize((size_t)size.QuadPart);
        size_t done = 0;
        while (done < out.size()) {
            DWORD n = 0;
            // A read of zero bytes before the end means that the file has become shorter, and is
            // treated as an error. Without that test the loop would not end.
            if (!ReadFile(h, &out[done], (DWORD)std::min<size_t>(out.size() - done, 1 << 20), &n, nullptr) || !n) {
                r = BDWF_READ_CANNOT_READ;
                break;
            }
            done += n;
        }
    }
    CloseHandle(h);
    return r;
}

} // namespace

BOOL BDWF_CReaderTool::IsPasswordDWF(LPCSTR pszPath)
{
    std::string bytes;
    if (!pszPath || ReadWhole(pszPath, bytes) != BDWF_READ_OK) return FALSE;
    if (bytes.size() < 12 || bytes.compare(0, 6, "(DWF V") != 0) return FALSE;
    std::vector<BDWF_CZipEntry> entries;
    bool enc = false;
    // The result code is ignored on purpose: with an empty password an encrypted package may well
    // fail to read, and only the flag set on the way matters.
    bdwfZipRead(bytes, std::string(), entries, &enc);
    return enc;
}

// The caller owns the reader and has to delete it.
BDWF_CReaderTool* BDWF_CReaderTool::MakeReader()
{
    return new BDWF_CReaderTool;
}

BDWF_CReaderTool::~BDWF_CReaderTool()
{
    // The folder is still here only if no manager item took it over through ReleaseExtractFolder,
    // so a reader that is dropped cleans up after itself.
    if (!m_strExtract.IsEmpty()) bdwfRemoveFolderTree(m_strExtract);
}

int BDWF_CReaderTool::ReadBytes(const std::string& bytes, const BDWF_CReadOption& option)
{
    m_pPackage = std::make_unique<BDWF_CPackage>();
    int r = m_pPackage->Parse(bytes, std::string(option.m_strPassword));
    if (r != BDWF_READ_OK) m_pPackage.reset();
    return r;
}

// Parses the file and then unpacks the page streams and markup drawings into a folder of its own.
// Later failures drop the package again, so a package is left only after BDWF_READ_OK.
int BDWF_CReaderTool::Read(LPCSTR pszPath, const BDWF_CReadOption& option)
{
    m_strPath = pszPath ? pszPath : "";
    std::string bytes;
    int r = ReadWhole(m_strPath, bytes);
    if (r == BDWF_READ_OK) r = ReadBytes(bytes, option);
    if (r != BDWF_READ_OK) return r;

    // the resources go into a new folder of the temporary folder
    CString temp = option.m_strTempFolder;
    if (temp.Right(1) != "\\") temp += "\\";
    char full[MAX_PATH];
    // The folder has to be given with a drive letter or as a network path, since a relative one
    // would depend on the current directory. The length test comes first so that temp[1] exists.
    if (temp.GetLength() < 4 || !(temp[1] == ':' || temp.Left(2) == "\\\\") || !IsDirectory(temp) ||
        !GetFullPathNameA(temp, MAX_PATH, full, nullptr)) {
        m_pPackage.reset();
        return BDWF_READ_TEMP_FOLDER;
    }
    temp = full;
    static LONG s_serial = 0;
    CString folder;
    for (int tries = 0; tries < 100; ++tries) {
        // Process id and serial number together keep programs and threads apart, for example
        // "1234_7\". CreateDirectoryA fails on an existing folder, such as one left by an earlier
        // process with the same id, and the next serial is tried.
        folder.Format("%s%lu_%ld\\", (LPCSTR)temp, GetCurrentProcessId(), InterlockedIncrement(&s_serial));
        if (CreateDirectoryA(folder, nullptr)) break;
        folder.Empty();
    }
    if (folder.IsEmpty()) {
        m_pPackage.reset();
        return BDWF_READ_TEMP_FOLDER;
    }
    m_strExtract = folder;
    std::vector<std::string> hrefs;
    for (const auto& p : m_pPackage->m_outline.pages) {
        if (!p.streamHref.empty()) hrefs.push_back(p.streamHref);
        for (const auto& m : p.markups)
            if (!m.vectorHref.empty()) hrefs.push_back(m.vectorHref);
    }
    for (const std::string& href : hrefs) {
        // checked when read; checked again where it lands
        CString rel(href.c_str());
        rel.Replace('/', '\\');
        CString target = folder + rel;
        char landed[MAX_PATH];
        DWORD n = GetFullPathNameA(target, MAX_PATH, landed, nullptr);
        bool ok = bdwfIsSafeEntryName(href) && n > 0 && n < MAX_PATH &&
                  _strnicmp(landed, folder, folder.GetLength()) == 0;
        if (ok) {
            // the folders between
            for (int k = folder.GetLength(); ok && k < rel.GetLength() + folder.GetLength(); ++k)
                if (target[k] == '\\') {
                    CString sub = target.Left(k);
                    ok = IsDirectory(sub) || CreateDirectoryA(sub, nullptr);
                }
        }
        const BDWF_CZipEntry* e = m_pPackage->FindEntry(href);
        // Several pages or markups may name the same entry. The second time the file is already
        // there and is skipped, because CREATE_NEW would fail on it.
        if (ok && e && GetFileAttributesA(landed) == INVALID_FILE_ATTRIBUTES)
            ok = WriteNewFile(landed, e->data, CREATE_NEW);
        if (!ok) {
            m_pPackage.reset();
            bdwfRemoveFolderTree(m_strExtract);
            m_strExtract.Empty();
            // A bad name or a path that cannot be resolved is blamed on the package, other
            // failures on the temporary folder.
            return (n > 0 && bdwfIsSafeEntryName(href)) ? BDWF_READ_TEMP_FOLDER : BDWF_READ_BAD_DESCRIPTOR;
        }
    }
    return BDWF_READ_OK;
}

// ---------------------------------------------------------------------------

BDWF_CFileItem::BDWF_CFileItem(const CString& path) : m_strPath(path), m_h(INVALID_HANDLE_VALUE) {}

BDWF_CFileItem::~BDWF_CFileItem()
{
    Unlock();
}

BOOL BDWF_CFileItem::Lock()
{
    if (m_h != INVALID_HANDLE_VALUE) return TRUE;
    // Sharing only for reading keeps other programs from changing or deleting the extracted file
    // while it is locked. The handle is not used for reading here.
    m_h = CreateFileA(m_strPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                      nullptr);
    return m_h != INVALID_HANDLE_VALUE;
}

void BDWF_CFileItem::Unlock()
{
    if (m_h != INVALID_HANDLE_VALUE) CloseHandle(m_h);
    m_h = INVALID_HANDLE_VALUE;
}

// Fills pOut with pointers into the item: the stream file, the transform and the markups belong to
// it and must not be used after the item is detached. For a page without a stream, those fields
// keep their initial values and the result is still TRUE.
BOOL BDWF_CSectionLib::FindEplot(BDWF_CManagerItem* pItem, UINT nPage, BDWF_CEplot* pOut)
{
    if (!pItem || !pOut || !pItem->GetPackage()) return FALSE;
    const BDWF_CPageData* p = pItem->GetOutline().FindPage(nPage);
    if (!p) return FALSE;
    *pOut = BDWF_CEplot();
    if (!p->streamHref.empty()) {
        pOut->pStream = pItem->GetFileItem(p->streamHref);
        pOut->pTransform = p->transform;
        pOut->extents = p->extents;
        pOut->bHasExtents = p->bHasExtents;
    }
    for (const auto& m : p->markups)
        if (!m.vectorHref.empty()) pOut->vectorMarkups.push_back(&m);
    return TRUE;
}

BDWF_CManagerItem::BDWF_CManagerItem() : m_nId(0), m_bChanged(FALSE), m_bEditable(FALSE) {}

BDWF_CManagerItem::~BDWF_CManagerItem()
{
    // Clearing the file items closes their handles. Done after the removal, the locked files could
    // not be deleted and the folder would stay behind.
    m_files.clear();
    if (!m_strExtract.IsEmpty()) bdwfRemoveFolderTree(m_strExtract);
}

// Takes the package and the extraction folder over from the reader, which may be deleted
// afterwards. A reader whose Read failed has no package and gives BDWF_SETUP_NO_PACKAGE; 0 means
// success.
int BDWF_CManagerItem::Setup(BDWF_CReaderTool* pReader)
{
    BDWF_CPackage* pkg = pReader ? pReader->TakePackage() : nullptr;
    if (!pkg) return BDWF_SETUP_NO_PACKAGE;
    m_pPackage.reset(pkg);
    m_strPath = pReader->GetPath();
    // the extraction folder goes with the item from now on
    m_strExtract = pReader->ReleaseExtractFolder();
    DWORD a = GetFileAttributesA(m_strPath);
    m_bEditable = a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_READONLY);
    for (const auto& p : GetOutline().pages)
        if (BDWF_CFileItem* f = GetFileItem(p.streamHref)) f->Lock();
    return 0;
}

// Makes one file item per href and returns the same one on later calls, so a lock is shared by its
// users. The pointer belongs to the item. Whether the file exists is not checked here.
BDWF_CFileItem* BDWF_CManagerItem::GetFileItem(const std::string& href)
{
    if (href.empty() || m_strExtract.IsEmpty()) return nullptr;
    auto it = m_files.find(href);
    if (it != m_files.end()) return it->second.get();
    CString rel(href.c_str());
    rel.Replace('/', '\\');
    auto item = std::make_unique<BDWF_CFileItem>(m_strExtract + rel);
    BDWF_CFileItem* p = item.get();
    m_files[href] = std::move(item);
    return p;
}

BOOL BDWF_CManagerItem::SetMarkupInfo(UINT nPage, UINT nMarkup, int nStatus, LPCSTR pszNote)
{
    BDWF_CPageData* p = m_pPackage ? m_pPackage->m_outline.FindPage(nPage) : nullptr;
    if (!p) return FALSE;
    for (auto& m : p->markups) {
        if (m.nId != nMarkup) continue;
        const std::string note = pszNote ? pszNote : "";
        // Only a real difference sets the flags, so confirming the same values asks for no save
        // and does not change the markup's author. The note is the fourth text, written with index
        // 4. Nothing reaches the file before BDWF_CWriterTool runs.
        if (m.status != nStatus || m.text[3] != note) {
            m.status = nStatus;
            m.text[3] = note;
            m.bChanged = true;
            m_bChanged = TRUE;
        }
        return TRUE;
    }
    return FALSE;
}

BOOL BDWF_CManagerItem::IsAutoCADCreatePage(UINT nPage) const
{
    const BDWF_CPageData* p = m_pPackage ? GetOutline().FindPage(nPage) : nullptr;
    // Only the first seven characters count and case is ignored, so "AutoCAD 2007" and "autocad
    // lt" both match.
    return p && _strnicmp(p->creator.c_str(), "AutoCAD", 7) == 0;
}

BDWF_CManagerLib::BDWF_CManagerLib() = default;

BDWF_CManagerLib::~BDWF_CManagerLib()
{
    for (BDWF_CManagerItem* p : m_items) delete p;
}

// The library owns the item from here on and deletes it in Detach or its destructor. The counter
// is shared by all libraries and starts at 1, so that 0 can mean no item.
UINT BDWF_CManagerLib::Attach(BDWF_CManagerItem* pItem)
{
    static UINT s_next = 0;
    if (!pItem) return 0;
    pItem->m_nId = ++s_next;
    m_items.push_back(pItem);
    return pItem->m_nId;
}

BOOL BDWF_CManagerLib::Detach(UINT nId)
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i]->GetId() == nId) {
            // Deleting the item also closes its locks and removes its extraction folder.
            delete m_items[i];
            m_items.erase(m_items.begin() + i);
            return TRUE;
        }
    return FALSE;
}

BDWF_CManagerItem* BDWF_CManagerLib::Find(UINT nId) const
{
    for (BDWF_CManagerItem* p : m_items)
        if (p->GetId() == nId) return p;
    return nullptr;
}

BDWF_CManagerItem* BDWF_CManagerLib::FindPath(LPCSTR pszPath) const
{
    if (!pszPath) return nullptr;
    // Compares the text without regard to case. Two spellings of one file, such as a short and a
    // long name, count as different.
    for (BDWF_CManagerItem* p : m_items)
        if (p->GetPath().CompareNoCase(pszPath) == 0) return p;
    return nullptr;
}

// ---------------------------------------------------------------------------

BDWF_CWriterTool* BDWF_CWriterTool::MakeRewriter()
{
    return new BDWF_CWriterTool;
}

BDWF_CWriterTool::~BDWF_CWriterTool() = default;

// First of two steps: it stamps the author and builds the bytes in memory, and Flush puts them on
// the disk. The page selection must stay the same in between, because Flush reads it again to
// decide which change flags to clear.
int BDWF_CWriterTool::Prepare(BDWF_CManagerItem* pItem)
{
    // Cleared first so that a failed Prepare does not leave Flush to write the bytes of an earlier
    // one.
    m_bPrepared = false;
    BDWF_CPackage* pkg = pItem ? pItem->GetPackage() : nullptr;
    if (!pkg || pkg->m_outline.pages.empty()) return BDWF_WRITE_NO_PAGES;
    for (auto& p : pkg->m_outline.pages) {
        bool chosen = m_pages.empty();
        for (UINT n : m_pages) chosen = chosen || n == p.nId;
        if (!chosen) continue;
        for (auto& m : p.markups)
            if (m.bChanged) m.modifiedBy = m_strAuthor;
    }
    m_bytes = pkg->Serialize(&m_pages);
    m_bPrepared = true;
    return 0;
}

int BDWF_CWriterTool::Flush(BDWF_CManagerItem* pItem)
{
    if (!m_bPrepared || !pItem || !pItem->GetPackage()) return BDWF_WRITE_NO_PAGES;
    const CString path = pItem->GetPath();
    CString temp;
    // The temporary file lies next to the target, for example "plan.dwf.~1234.tmp", so the move
    // stays on one volume; without MOVEFILE_COPY_ALLOWED it would fail across volumes. Until the
    // move the old file is untouched, so a full disk costs only the temporary one.
    temp.Format("%s.~%lu.tmp", (LPCSTR)path, GetCurrentProcessId());
    if (!WriteNewFile(temp, m_bytes, CREATE_ALWAYS)) return BDWF_WRITE_TEMP;
    if (!MoveFileExA(temp, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileA(temp);
        return BDWF_WRITE_REPLACE;
    }
    // what was written is what the package now holds
    BDWF_CPackage* pkg = pItem->GetPackage();
    std::vector<BDWF_CZipEntry> written;
    bool enc = false;
    // Serialize starts from m_entries, so they have to follow the file. Otherwise, saving page 1
    // and then only page 2 would write page 1 with its old markup descriptors and undo the first
    // save.
    if (bdwfZipRead(m_bytes, pkg->m_password, written, &enc) == BDWF_READ_OK) pkg->m_entries.swap(written);
    BOOL bLeft = FALSE;
    for (auto& p : pkg->m_outline.pages) {
        bool chosen = m_pages.empty();
        for (UINT n : m_pages) chosen = chosen || n == p.nId;
        for (auto& m : p.markups) {
            // Markups on pages not chosen keep their flag. If pages 1 and 2 were changed and only
            // page 1 was saved, bLeft ends TRUE and the item still counts as changed.
            if (chosen) m.bChanged = false;
            bLeft = bLeft || m.bChanged;
        }
    }
    pItem->SetMarkupChanged(bLeft);
    m_bPrepared = false;
    return 0;
}

// ---------------------------------------------------------------------------

BOOL BDWF_CW2dDrawCtrl::AddDwf(UINT nDwf)
{
    for (UINT d : m_dwfs)
        if (d == nDwf) return FALSE;
    m_dwfs.push_back(nDwf);
    return TRUE;
}

BOOL BDWF_CW2dDrawCtrl::AddSheet(UINT nDwf, UINT nPage, const BDWF_CRectangle& area)
{
    if (FindSheet(nDwf, nPage)) return FALSE;
    auto s = std::make_unique<BDWF_CSheetDsp>();
    s->nDwf = nDwf;
    s->nPage = nPage;
    // Both areas start with the same rectangle; MakeNormalDsp later sets them apart, as paper and
    // drawing.
    s->area[0] = s->area[1] = area;
    m_sheets.push_back(std::move(s));
    return TRUE;
}

void BDWF_CW2dDrawCtrl::RemoveDwf(UINT nDwf)
{
    // Runs backwards so that erasing an element does not shift one that is still to be checked.
    // The test i-- > 0 also ends correctly for an empty list, where an unsigned index could not go
    // below zero.
    for (size_t i = m_sheets.size(); i-- > 0;)
        if (m_sheets[i]->nDwf == nDwf) m_sheets.erase(m_sheets.begin() + i);
    for (size_t i = m_dwfs.size(); i-- > 0;)
        if (m_dwfs[i] == nDwf) m_dwfs.erase(m_dwfs.begin() + i);
}

BDWF_CSheetDsp* BDWF_CW2dDrawCtrl::FindSheet(UINT nDwf, UINT nPage)
{
    for (auto& s : m_sheets)
        if (s->nDwf == nDwf && s->nPage == nPage) return s.get();
    return nullptr;
}

// Sets area[0] to the paper and area[1] to the drawing's extents placed on it. The file only has
// to exist; its content is not read. Without extents or a transform, both areas are the paper.
BOOL BDWF_CW2dDrawCtrlBySheet::MakeNormalDsp(BDWF_CSheetDsp* pSheet, BDWF_CFileItem* pFile, const double* t,
                                             const BDWF_CPageData& paper, const BDWF_CRectangle* pExtents)
{
    if (!pSheet || !pFile) return FALSE;
    WIN32_FILE_ATTRIBUTE_DATA fa;
    if (!GetFileAttributesExA(pFile->GetPath(), GetFileExInfoStandard, &fa)) return FALSE;
    pSheet->area[0] = {0, 0, paper.width, paper.height};
    if (pExtents && t) {
        double xs[2] = {pExtents->x1, pExtents->x2}, ys[2] = {pExtents->y1, pExtents->y2};
        // The start values are turned inside out so that the first corner replaces them all.
        // Values that passed Numbers are at most 1e12, so a mapped corner stays near 2e24, well
        // below 1e50.
        BDWF_CRectangle r{1e50, 1e50, -1e50, -1e50};
        for (double x : xs)
            for (double y : ys) {
                // The translation sits in t[12] and t[13]. All four corners are needed because a
                // rotation moves the extremes: with t[1] = 1, t[4] = -1 and the rest 0, the
                // extents 0,0 to 100,50 become -50,0 to 0,100. Mapping just two corners would go
                // wrong for angles in between.
                double u = t[0] * x + t[4] * y + t[12], v = t[1] * x + t[5] * y + t[13];
                r.x1 = std::min(r.x1, u);
                r.y1 = std::min(r.y1, v);
                r.x2 = std::max(r.x2, u);
                r.y2 = std::max(r.y2, v);
            }
        pSheet->area[1] = r;
    } else {
        pSheet->area[1] = pSheet->area[0];
    }
    return TRUE;
}

BOOL BDWF_CW2dDrawCtrlBySheet::MakeMarkUpDsp(BDWF_CSheetDsp* pSheet, const BDWF_CPageData& page)
{
    if (!pSheet) return FALSE;
    // Cleared first, so the method can be called again after a markup change without doubling the
    // marks.
    pSheet->marks.clear();
    for (const auto& m : page.markups) pSheet->marks.push_back({m.rect, m.name, m.status});
    return TRUE;
}

void BDWF_CW2dZumMarkUpDrawCtrl::AddDwf(UINT nDwf)
{
    // Unlike BDWF_CW2dDrawCtrl::AddDwf, this accepts an id that is already in the list; RemoveDwf
    // takes out all its copies.
    m_dwfs.push_back(nDwf);
}

void BDWF_CW2dZumMarkUpDrawCtrl::RemoveDwf(UINT nDwf)
{
    for (size_t i = m_dwfs.size(); i-- > 0;)
        if (m_dwfs[i] == nDwf) m_dwfs.erase(m_dwfs.begin() + i);
    for (auto it = m_units.begin(); it != m_units.end();)
        it = it->first.first == nDwf ? m_units.erase(it) : std::next(it);
}

void BDWF_CW2dZumMarkUpDrawCtrl::SetNormalUnit(UINT nDwf, UINT nPage, double dUnit)
{
    m_units[{nDwf, nPage}] = dUnit;
}

double BDWF_CW2dZumMarkUpDrawCtrl::GetNormalUnit(UINT nDwf, UINT nPage) const
{
    auto it = m_units.find({nDwf, nPage});
    // 0.0 means that no unit was set for the page, so a caller has to test for it before dividing.
    return it == m_units.end() ? 0.0 : it->second;
}
