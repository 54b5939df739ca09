// Package archives through the zip tool's package reading: sizes, member lookup and reads, folder
// listings and member data.
//
// An input that begins with "PK" is the archive's bytes as they are. Any other input describes
// an archive that the harness writes with libzip, so that mutations change members instead of
// mostly breaking libzip's own checks:
//   members:  flags, name length, name, data length (16-bit little-endian), data; repeated
//             flags bit 0 a folder entry, bit 1 deflated (else stored), bit 2 a member comment
//   patches:  after a member whose flags have bit 7 set, the rest of the input is patches to the
//             written archive, each a 16-bit offset (from the end when bit 15 is set) and a byte.
// A member cut short by the end of the input is left out.
//
// Each run writes the archive through libzip (every deflated member sets up a compressor) and the
// tool opens it again for every member, as the engine does: that bounds this target to about a
// thousand runs a second.
#include "wvcrate.h"

#include <zip.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{

struct Feed {
    const uint8_t *p;
    size_t left;

    bool take(void *out, size_t n)
    {
        if (n > left)
            return false;
        std::memcpy(out, p, n);
        p += n;
        left -= n;
        return true;
    }
};

std::string workPath()
{
    const char *dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    return std::string(dir) + "/wvcrate_fuzz_" + std::to_string(getpid()) + ".zip";
}

bool writeFile(const std::string &path, const uint8_t *data, size_t size)
{
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

// Writes the archive the input describes; false when libzip refuses it as a whole.
bool buildArchive(const std::string &path, Feed in)
{
    std::remove(path.c_str());
    int err = 0;
    zip_t *za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za)
        return false;
    bool patches = false;
    for (int members = 0; members < 16 && !patches; ++members) {
        uint8_t flags = 0, nameLength = 0;
        uint8_t dataLength[2];
        char name[256];
        if (!in.take(&flags, 1) || !in.take(&nameLength, 1) || !in.take(name, nameLength))
            break;
        name[nameLength] = 0;
        if (!in.take(dataLength, 2))
            break;
        const size_t n = size_t(dataLength[0] | dataLength[1] << 8);
        if (n > in.left)
            break;
        const uint8_t *data = in.p;
        in.p += n;
        in.left -= n;
        patches = flags & 0x80;
        zip_int64_t index;
        if (flags & 1) {
            index = zip_dir_add(za, name, ZIP_FL_ENC_UTF_8);
        } else {
            zip_source_t *source = zip_source_buffer(za, data, n, 0);
            if (!source)
                continue;
            index = zip_file_add(za, name, source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
            if (index < 0) {
                zip_source_free(source);
                continue;
            }
            zip_set_file_compression(za, zip_uint64_t(index), flags & 2 ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 1);
        }
        if (index >= 0 && (flags & 4))
            zip_file_set_comment(za, zip_uint64_t(index), name, nameLength, 0);
    }
    if (zip_close(za) != 0) {
        zip_discard(za);
        return false;
    }
    if (!patches || in.left < 3)
        return true;
    FILE *f = std::fopen(path.c_str(), "r+b");
    if (!f)
        return false;
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    for (uint8_t patch[3]; size > 0 && in.take(patch, 3);) {
        const unsigned offset = unsigned(patch[0] | (patch[1] & 0x7F) << 8) % unsigned(size);
        std::fseek(f, patch[1] & 0x80 ? size - 1 - long(offset) : long(offset), SEEK_SET);
        std::fputc(patch[2], f);
    }
    return std::fclose(f) == 0;
}

// What the update engine does with a package, member by member.
void readPackage(const char *path)
{
    int64_t total = 0;
    get_total_size_of_all_files_from_close_zip(path, &total);
    pack_context *ctx = nullptr;
    if (pack_tool_create(&ctx, path) == 0) {
        // The names come from libzip directly; the tool then finds, sizes and reads each member.
        int err = 0;
        zip_t *za = zip_open(path, ZIP_RDONLY, &err);
        const zip_int64_t n = za ? zip_get_num_entries(za, 0) : 0;
        std::vector<uint8_t> piece(4096);
        for (zip_int64_t i = 0; i < n && i < 64; ++i) {
            const char *name = zip_get_name(za, zip_uint64_t(i), 0);
            if (!name)
                continue;
            pack_tool_check_file(ctx, name);
            const char *one[] = {name};
            cal_total_size(ctx, one, 1);
            uint32_t length = 0;
            if (pack_tool_open_file(ctx, name, &length) == 0) {
                size_t read = 0;
                for (int32_t r; read < (1u << 20) && (r = pack_tool_read(ctx, piece.data(), 4096)) > 0;)
                    read += size_t(r);
                pack_tool_close_cur_file(ctx);
            }
            uint64_t bytes = piece.size();
            get_file_data_from_closed_zip(path, name, piece.data(), &bytes);
            folder_info fi;
            get_folder_info_in_zip(path, name, &fi);
        }
        if (za)
            zip_discard(za);
    }
    if (ctx)
        pack_tool_release(ctx);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string path = workPath();
    const bool raw = size >= 2 && data[0] == 'P' && data[1] == 'K';
    if (raw ? writeFile(path, data, size) : buildArchive(path, Feed{data, size}))
        readPackage(path.c_str());
    std::remove(path.c_str());
    return 0;
}
