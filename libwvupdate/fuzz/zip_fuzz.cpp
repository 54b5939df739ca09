// Archives of any shape through the zip tool's package reading.
#include "wvcrate.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string path = "/tmp/wvcrate_fuzz_" + std::to_string(getpid()) + ".zip";
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    int64_t total = 0;
    get_total_size_of_all_files_from_close_zip(path.c_str(), &total);
    pack_context *ctx = nullptr;
    if (pack_tool_create(&ctx, path.c_str()) == 0) {
        // The names come from libzip directly; the tool then finds, sizes and reads each member.
        int err = 0;
        zip_t *za = zip_open(path.c_str(), ZIP_RDONLY, &err);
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
            folder_info fi;
            get_folder_info_in_zip(path.c_str(), name, &fi);
        }
        if (za)
            zip_discard(za);
    }
    if (ctx)
        pack_tool_release(ctx);
    std::remove(path.c_str());
    return 0;
}
