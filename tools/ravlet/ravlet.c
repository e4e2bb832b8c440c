/* Ravlet: the maintenance program that saves an installation's working
 * environment into a data file and restores it into this program's
 * environment. It stands outside the system; the program's version shift
 * runs it with two command lines:
 *
 *   Ravlet -func save -file DATA -ver VERSION -nsave LETTERS
 *   Ravlet -func restore -file DATA -equip KIND,1 -restore LETTERS -vershift yes
 *
 * The letters select kinds of files: f frame files (*.frm), p password
 * files (*.pwd), r drawing-rule files (*.asf), i initial-value files
 * (*.nxs); other files are not carried. The save takes the files of the
 * folder "Backup\System\" beside the data file (the backups of the
 * installation being shifted) whose letter is not among the no-save
 * letters; the restore writes the files of the restore letters into the
 * user folder "<data root>User\" (the data root is VQ_DATA_ROOT, else
 * %APPDATA%\BRENORG\VtoQCv\1.10\).
 *
 * Data file: "RAVLET 1", "VER <version>", then for each file a line
 * "FILE <letter> <size> <name>" followed by its bytes and a line end, and
 * "END" (lines end in LF).
 *
 * Every run appends its command line, as it was given, to
 * "<data root>Work\Ravlet.log". Exit code 0 on success, 1 for a command
 * line it does not understand, 2 when the save cannot write the data file,
 * 3 when the restore cannot read the data file or write a file.
 *
 * Plain C and Win32 only: the program runs from any folder (a copy lies in
 * the shift folder's "VelkRavlet") without the tree's run-time DLLs. */
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define MAX_TEXT 1024

static int is_lead(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

static void ensure_slash(char* s, size_t size)
{
    size_t n = strlen(s), i = 0, last = (size_t)-1;
    while (i < n) {
        last = i;
        i += (is_lead((unsigned char)s[i]) && i + 1 < n) ? 2 : 1;
    }
    if (n == 0 || last != n - 1 || s[n - 1] != '\\') {
        if (n + 1 < size) {
            s[n] = '\\';
            s[n + 1] = 0;
        }
    }
}

static int data_root(char* out, size_t size)
{
    DWORD n = GetEnvironmentVariableA("VQ_DATA_ROOT", out, (DWORD)size);
    if (n == 0 || n >= size) {
        char app[MAX_PATH];
        n = GetEnvironmentVariableA("APPDATA", app, sizeof app);
        if (n == 0 || n >= sizeof app) return 0;
        if (_snprintf(out, size, "%s\\BRENORG\\VtoQCv\\1.10\\", app) < 0) return 0;
        out[size - 1] = 0;
    }
    ensure_slash(out, size);
    return 1;
}

static void make_folders(const char* path)
{
    char buf[MAX_TEXT];
    size_t i, n = strlen(path);
    if (n >= sizeof buf) return;
    for (i = 0; i < n; ++i) {
        if (is_lead((unsigned char)path[i]) && i + 1 < n) {
            ++i;
            continue;
        }
        if (path[i] == '\\' && i > 2) {
            memcpy(buf, path, i);
            buf[i] = 0;
            CreateDirectoryA(buf, NULL);
        }
    }
    CreateDirectoryA(path, NULL);
}

static void record(const char* root)
{
    char path[MAX_TEXT];
    FILE* f;
    if (_snprintf(path, sizeof path, "%sWork\\", root) < 0) return;
    path[sizeof path - 1] = 0;
    make_folders(path);
    strncat(path, "Ravlet.log", sizeof path - strlen(path) - 1);
    f = fopen(path, "ab");
    if (!f) return;
    fprintf(f, "%s\n", GetCommandLineA());
    fclose(f);
}

static char letter_of(const char* name)
{
    const char* dot = strrchr(name, '.');
    if (!dot) return 0;
    if (!_stricmp(dot, ".frm")) return 'f';
    if (!_stricmp(dot, ".pwd")) return 'p';
    if (!_stricmp(dot, ".asf")) return 'r';
    if (!_stricmp(dot, ".nxs")) return 'i';
    return 0;
}

static int has_letter(const char* letters, char c)
{
    for (; *letters; ++letters)
        if ((char)(*letters | 0x20) == c) return 1;
    return 0;
}

static int plain_name(const char* name)
{
    size_t i, n = strlen(name);
    if (n == 0 || strstr(name, "..")) return 0;
    for (i = 0; i < n; ++i) {
        if (is_lead((unsigned char)name[i]) && i + 1 < n) {
            ++i;
            continue;
        }
        if (name[i] == '\\' || name[i] == '/' || name[i] == ':') return 0;
    }
    return 1;
}

static int copy_bytes(FILE* from, FILE* to, unsigned long size)
{
    char buf[8192];
    while (size > 0) {
        size_t want = size < sizeof buf ? size : sizeof buf;
        size_t got = fread(buf, 1, want, from);
        if (got != want) return 0;
        if (fwrite(buf, 1, got, to) != got) return 0;
        size -= (unsigned long)got;
    }
    return 1;
}

static int save(const char* data, const char* version, const char* nosave)
{
    char folder[MAX_TEXT], pattern[MAX_TEXT], path[MAX_TEXT];
    const char* slash;
    WIN32_FIND_DATAA fd;
    HANDLE h;
    FILE* out;
    int ok = 1;
    slash = strrchr(data, '\\');
    if (!slash || (size_t)(slash - data) + 16 >= sizeof folder) return 2;
    memcpy(folder, data, (size_t)(slash - data) + 1);
    folder[slash - data + 1] = 0;
    strcat(folder, "Backup\\System\\");
    out = fopen(data, "wb");
    if (!out) return 2;
    fprintf(out, "RAVLET 1\nVER %s\n", version);
    if (_snprintf(pattern, sizeof pattern, "%s*.*", folder) < 0) ok = 0;
    pattern[sizeof pattern - 1] = 0;
    h = ok ? FindFirstFileA(pattern, &fd) : INVALID_HANDLE_VALUE;
    if (h != INVALID_HANDLE_VALUE) {
        do {
            char c = letter_of(fd.cFileName);
            FILE* in;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            if (!c || has_letter(nosave, c)) continue;
            if (_snprintf(path, sizeof path, "%s%s", folder, fd.cFileName) < 0) continue;
            path[sizeof path - 1] = 0;
            in = fopen(path, "rb");
            if (!in) {
                ok = 0;
                continue;
            }
            fprintf(out, "FILE %c %lu %s\n", c, (unsigned long)fd.nFileSizeLow, fd.cFileName);
            if (!copy_bytes(in, out, fd.nFileSizeLow)) ok = 0;
            fputc('\n', out);
            fclose(in);
        } while (FindNextFileA(h, &fd));
        FindClose(h);
    }
    fputs("END\n", out);
    if (fclose(out) != 0) ok = 0;
    return ok ? 0 : 2;
}

static int read_line(FILE* f, char* line, size_t size)
{
    size_t n = 0;
    int c;
    while ((c = fgetc(f)) != EOF && c != '\n') {
        if (n + 1 >= size) return 0;
        line[n++] = (char)c;
    }
    line[n] = 0;
    return c != EOF || n > 0;
}

static int restore(const char* data, const char* letters, const char* root)
{
    char line[MAX_TEXT], target[MAX_TEXT], path[MAX_TEXT];
    FILE* in = fopen(data, "rb");
    int ok = 1;
    if (!in) return 3;
    if (_snprintf(target, sizeof target, "%sUser\\", root) < 0) {
        fclose(in);
        return 3;
    }
    target[sizeof target - 1] = 0;
    if (!read_line(in, line, sizeof line) || strcmp(line, "RAVLET 1") != 0 || !read_line(in, line, sizeof line) ||
        strncmp(line, "VER ", 4) != 0) {
        fclose(in);
        return 3;
    }
    make_folders(target);
    for (;;) {
        char c;
        unsigned long size;
        int pos = 0;
        FILE* out = NULL;
        if (!read_line(in, line, sizeof line)) {
            ok = 0;
            break;
        }
        if (!strcmp(line, "END")) break;
        if (sscanf(line, "FILE %c %lu %n", &c, &size, &pos) != 2 || pos <= 0 || !plain_name(line + pos)) {
            ok = 0;
            break;
        }
        if (has_letter(letters, c)) {
            if (_snprintf(path, sizeof path, "%s%s", target, line + pos) < 0) {
                ok = 0;
                break;
            }
            path[sizeof path - 1] = 0;
            out = fopen(path, "wb");
            if (!out) {
                ok = 0;
                break;
            }
            if (!copy_bytes(in, out, size)) ok = 0;
            if (fclose(out) != 0) ok = 0;
        } else if (fseek(in, (long)size, SEEK_CUR) != 0) {
            ok = 0;
        }
        if (!ok || fgetc(in) != '\n') {
            ok = 0;
            break;
        }
    }
    fclose(in);
    return ok ? 0 : 3;
}

static const char* option(int argc, char** argv, const char* name)
{
    int i;
    for (i = 1; i + 1 < argc; ++i)
        if (!strcmp(argv[i], name)) return argv[i + 1];
    return NULL;
}

int main(int argc, char** argv)
{
    char root[MAX_TEXT];
    const char *func, *data;
    if (!data_root(root, sizeof root)) return 1;
    record(root);
    func = option(argc, argv, "-func");
    data = option(argc, argv, "-file");
    if (!func || !data || !*data) return 1;
    if (!strcmp(func, "save")) {
        const char* version = option(argc, argv, "-ver");
        const char* nosave = option(argc, argv, "-nsave");
        if (!version) return 1;
        /* no letters after "-nsave" (all are restored) is the last argument */
        if (!nosave) nosave = (argc > 1 && !strcmp(argv[argc - 1], "-nsave")) ? "" : NULL;
        if (!nosave) return 1;
        return save(data, version, nosave);
    }
    if (!strcmp(func, "restore")) {
        const char* equip = option(argc, argv, "-equip");
        const char* letters = option(argc, argv, "-restore");
        char* end = NULL;
        if (!equip || !letters) return 1;
        strtol(equip, &end, 10);
        if (end == equip || strcmp(end, ",1") != 0) return 1;
        return restore(data, letters, root);
    }
    return 1;
}
