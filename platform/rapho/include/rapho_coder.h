#pragma once

/* Photo coder: packs a radiometric record and a JPEG picture into one JPEG file and unpacks it
 * again. The container is described in platform/rapho/FORMAT.md.
 *
 * Memory: every buffer a record points to (the three data blocks, each measure node, the two
 * tables) lives on the C heap (malloc/free), whoever made it. rapho_coder_unpack_release frees
 * each of them with free(), sets the pointers to null and the counts that describe them to 0,
 * so a record can be released any number of times but each buffer goes exactly once. */

#include <stddef.h>
#include <stdint.h>

#if defined(__GNUC__)
#define RAPHO_API __attribute__((visibility("default")))
#else
#define RAPHO_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

#if !defined(__BYTE_ORDER__) || __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "the record is little-endian and copied byte for byte"
#endif

#pragma pack(push, 1)

/* One measurement node, 136 bytes, singly linked. */
typedef struct Rapho_MeasureNode {
    uint8_t type;
    char label[64];
    uint16_t x1;
    uint16_t y1;
    uint16_t x2_or_r1;
    uint16_t y2_pr_r2;
    float dist;
    float ems;
    float ref_temp;
    float max_temp;
    float min_temp;
    float avg_temp;
    uint16_t max_temp_x;
    uint16_t max_temp_y;
    uint16_t min_temp_x;
    uint16_t min_temp_y;
    uint8_t reserved[23];
    struct Rapho_MeasureNode *next;
} Rapho_MeasureNode_t;

/* APP2: image information (record offsets 0..103). */
typedef struct {
    uint8_t version[4];
    char sign[8];
    uint8_t image_type;
    uint8_t disp_type;
    uint8_t rotate;
    uint8_t mir_flip;
    uint16_t org_color;
    uint8_t color_switch;
    uint16_t cur_color;
    uint8_t reserved0[11];
    uint64_t ir_data_size;
    uint16_t ir_data_format;
    uint16_t ir_width;
    uint16_t ir_height;
    uint8_t ir_bit_num;
    uint8_t reserved1;
    uint64_t temp_data_size;
    uint16_t temp_data_format;
    uint16_t temp_width;
    uint16_t temp_height;
    uint8_t temp_bit_num;
    uint8_t reserved2;
    uint64_t vl_data_size;
    uint16_t vl_data_format;
    uint16_t vl_width;
    uint16_t vl_height;
    uint8_t vl_bit_num;
    uint8_t reserved3;
    uint8_t *image_data;
    uint16_t *temp_data;
    uint8_t *vl_data;
} Rapho_ImageInfo_t;

/* APP4: factory temperature data (record offsets 104..355). */
typedef struct {
    uint8_t fact_version[4];
    uint8_t ems;
    uint8_t tau;
    uint16_t ta;
    uint16_t tu;
    uint16_t dist;
    int32_t A0;
    int32_t B0;
    int32_t A1;
    int32_t B1;
    uint32_t fact_coef_0;
    int32_t fact_coef_1;
    int32_t fact_coef_2;
    uint8_t reserved0[28];
    uint16_t fact_rel_sensor_temp;
    uint16_t fact_rel_shutter_temp;
    uint16_t fact_rel_lens_temp;
    uint8_t reserved1[26];
    uint8_t fact_status_gain;
    uint8_t fact_status_env_correct;
    uint8_t fact_status_dist_correct;
    uint8_t fact_status_temp_map;
    uint8_t reserved2[124];
    uint32_t dist_table_len; /* 16-bit entries */
    uint16_t *dist_table;
    uint32_t nuc_t_table_len; /* 16-bit entries */
    uint16_t *nuc_t_table;
} Rapho_FactoryData_t;

/* APP5: user parameters (record offsets 356..405). */
typedef struct {
    float env_temp;
    float dist;
    float ems;
    float hum;
    float ref_temp;
    uint8_t reserved0[12];
    uint8_t temp_unit;
    uint8_t center_temp;
    uint8_t max_temp;
    uint8_t min_temp;
    uint16_t temp_measure_num;
    uint8_t brightness;
    uint8_t contrast;
    uint8_t reserved1[2];
    Rapho_MeasureNode_t *measure_list;
} Rapho_UserParams_t;

/* APP6: mix parameters (record offsets 406..661). */
typedef struct {
    uint8_t mix_type;
    float fusion_intensity_ratio;
    float offset_adjustment;
    float correction_asix[54];
    uint8_t mix_product_type;
    uint16_t fusion_width;
    uint16_t fusion_height;
    uint16_t pip_left_up_point[2];
    uint16_t pip_right_down_point[2];
    uint8_t reserved[18];
} Rapho_MixParams_t;

/* APP7: instrument information (record offsets 662..693). */
typedef struct {
    uint8_t work_mode;
    uint32_t integral_time;
    uint32_t integral_time_hdr;
    uint8_t gain_state;
    uint8_t temp_control_enable;
    float current_device_temp;
    uint8_t reserved[17];
} Rapho_InsInfo_t;

/* APP8: isotherm and colour bar (record offsets 694..725). */
typedef struct {
    float isothermal_max;
    float isothermal_min;
    float chroma_bar_max;
    float chroma_bar_min;
    float magnification;
    uint8_t reserved0;
    uint8_t isotherm_switch;
    uint8_t reserved1[10];
} Rapho_Isotherm_t;

/* APP9: camera information, zero-terminated texts (record offsets 726..1505). */
typedef struct {
    char ir_manufacturer[64];
    char ir_desc[64];
    char ir_pn[64];
    char ir_sn[64];
    char ir_fw_version[64];
    float ir_aperture_value;
    float ir_focal_len;
    uint8_t reserved0[56];
    char vl_manufacturer[64];
    char vl_desc[64];
    char vl_pn[64];
    char vl_sn[64];
    char vl_fw_version[64];
    float vl_aperture_value;
    float vl_focal_len;
    uint8_t reserved1[68];
} Rapho_CameraInfo_t;

/* The whole record, 1506 bytes; each member is one segment of the container. */
typedef struct {
    Rapho_ImageInfo_t image_info;
    Rapho_FactoryData_t factory;
    Rapho_UserParams_t user;
    Rapho_MixParams_t mix;
    Rapho_InsInfo_t ins;
    Rapho_Isotherm_t isotherm;
    Rapho_CameraInfo_t camera;
} Rapho_AllData_t;

/* The plain JPEG picture handed to the packer. */
typedef struct {
    const uint8_t *data;
    uint8_t reserved[12];
    uint32_t size;
} File_Info_t;

#pragma pack(pop)

typedef enum {
    RAPHO_OK = 0,
    RAPHO_ERR_ARGUMENT = 1,  /* null pointer, or a record whose sizes and buffers disagree */
    RAPHO_ERR_NOT_JPEG = 2,  /* the picture or file is not a JPEG stream */
    RAPHO_ERR_NOT_PHOTO = 3, /* a JPEG without a complete container */
    RAPHO_ERR_CORRUPT = 4,   /* bad CRC, truncated or inconsistent segments */
    RAPHO_ERR_VERSION = 5,   /* a container version this coder cannot read */
    RAPHO_ERR_TOO_LARGE = 6, /* the photo would not fit 32-bit sizes */
    RAPHO_ERR_NO_MEMORY = 7,
    RAPHO_ERR_INCONSISTENT = 8, /* the record's sizes disagree with the data blocks */
} Coder_Status_t;

/* The version type of the files this coder writes. */
#define RAPHO_VERSION_TYPE 2

RAPHO_API Coder_Status_t rapho_coder_get_pack_size(const Rapho_AllData_t *rec, const File_Info_t *jpeg,
                                                   uint32_t *size);
/* out must hold the size that rapho_coder_get_pack_size reported for the same arguments. */
RAPHO_API Coder_Status_t rapho_coder_pack(const Rapho_AllData_t *rec, const File_Info_t *jpeg, uint8_t *out);

/* Trusts its input: the end of the data is found from the segment lengths inside it. Use
 * rapho_coder_unpack_init_len for anything read from outside. */
RAPHO_API Coder_Status_t rapho_coder_unpack_init(const uint8_t *data, Rapho_AllData_t *rec);
/* Checks the whole file within size bytes. rapho_coder_get_image_version and rapho_coder_unpack
 * called on the same thread with the same data pointer then stay within those bytes too. */
RAPHO_API Coder_Status_t rapho_coder_unpack_init_len(const uint8_t *data, uint64_t size,
                                                     Rapho_AllData_t *rec);
RAPHO_API Coder_Status_t rapho_coder_get_image_version(const uint8_t *data, int *version);
/* Fills the record; on failure the record is left as it was and nothing stays allocated. */
RAPHO_API Coder_Status_t rapho_coder_unpack(const uint8_t *data, Rapho_AllData_t *rec);
RAPHO_API Coder_Status_t rapho_coder_unpack_release(Rapho_AllData_t *rec);

#ifdef __cplusplus
}
#endif

/* The layout is an interface at the byte level. */
#ifdef __cplusplus
#define RAPHO_STATIC_ASSERT(c, m) static_assert(c, m)
#else
#define RAPHO_STATIC_ASSERT(c, m) _Static_assert(c, m)
#endif
#define RAPHO_AT(field, off) RAPHO_STATIC_ASSERT(offsetof(Rapho_AllData_t, field) == (off), #field)

RAPHO_STATIC_ASSERT(sizeof(void *) == 8, "record pointers are 64-bit");
RAPHO_STATIC_ASSERT(sizeof(Rapho_AllData_t) == 1506, "record size");
RAPHO_STATIC_ASSERT(sizeof(Rapho_MeasureNode_t) == 136, "measure node size");
RAPHO_STATIC_ASSERT(sizeof(File_Info_t) == 24, "picture description size");
RAPHO_STATIC_ASSERT(offsetof(File_Info_t, size) == 20, "picture length offset");
RAPHO_STATIC_ASSERT(sizeof(Coder_Status_t) == 4, "status is 32-bit");

RAPHO_AT(image_info.version, 0);
RAPHO_AT(image_info.sign, 4);
RAPHO_AT(image_info.image_type, 12);
RAPHO_AT(image_info.disp_type, 13);
RAPHO_AT(image_info.rotate, 14);
RAPHO_AT(image_info.mir_flip, 15);
RAPHO_AT(image_info.org_color, 16);
RAPHO_AT(image_info.color_switch, 18);
RAPHO_AT(image_info.cur_color, 19);
RAPHO_AT(image_info.ir_data_size, 32);
RAPHO_AT(image_info.ir_data_format, 40);
RAPHO_AT(image_info.ir_width, 42);
RAPHO_AT(image_info.ir_height, 44);
RAPHO_AT(image_info.ir_bit_num, 46);
RAPHO_AT(image_info.temp_data_size, 48);
RAPHO_AT(image_info.temp_data_format, 56);
RAPHO_AT(image_info.temp_width, 58);
RAPHO_AT(image_info.temp_height, 60);
RAPHO_AT(image_info.temp_bit_num, 62);
RAPHO_AT(image_info.vl_data_size, 64);
RAPHO_AT(image_info.vl_data_format, 72);
RAPHO_AT(image_info.vl_width, 74);
RAPHO_AT(image_info.vl_height, 76);
RAPHO_AT(image_info.vl_bit_num, 78);
RAPHO_AT(image_info.image_data, 80);
RAPHO_AT(image_info.temp_data, 88);
RAPHO_AT(image_info.vl_data, 96);
RAPHO_AT(factory.fact_version, 104);
RAPHO_AT(factory.ems, 108);
RAPHO_AT(factory.tau, 109);
RAPHO_AT(factory.ta, 110);
RAPHO_AT(factory.tu, 112);
RAPHO_AT(factory.dist, 114);
RAPHO_AT(factory.A0, 116);
RAPHO_AT(factory.B0, 120);
RAPHO_AT(factory.A1, 124);
RAPHO_AT(factory.B1, 128);
RAPHO_AT(factory.fact_coef_0, 132);
RAPHO_AT(factory.fact_coef_1, 136);
RAPHO_AT(factory.fact_coef_2, 140);
RAPHO_AT(factory.fact_rel_sensor_temp, 172);
RAPHO_AT(factory.fact_rel_shutter_temp, 174);
RAPHO_AT(factory.fact_rel_lens_temp, 176);
RAPHO_AT(factory.fact_status_gain, 204);
RAPHO_AT(factory.fact_status_env_correct, 205);
RAPHO_AT(factory.fact_status_dist_correct, 206);
RAPHO_AT(factory.fact_status_temp_map, 207);
RAPHO_AT(factory.dist_table_len, 332);
RAPHO_AT(factory.dist_table, 336);
RAPHO_AT(factory.nuc_t_table_len, 344);
RAPHO_AT(factory.nuc_t_table, 348);
RAPHO_AT(user.env_temp, 356);
RAPHO_AT(user.dist, 360);
RAPHO_AT(user.ems, 364);
RAPHO_AT(user.hum, 368);
RAPHO_AT(user.ref_temp, 372);
RAPHO_AT(user.temp_unit, 388);
RAPHO_AT(user.center_temp, 389);
RAPHO_AT(user.max_temp, 390);
RAPHO_AT(user.min_temp, 391);
RAPHO_AT(user.temp_measure_num, 392);
RAPHO_AT(user.brightness, 394);
RAPHO_AT(user.contrast, 395);
RAPHO_AT(user.measure_list, 398);
RAPHO_AT(mix.mix_type, 406);
RAPHO_AT(mix.fusion_intensity_ratio, 407);
RAPHO_AT(mix.offset_adjustment, 411);
RAPHO_AT(mix.correction_asix, 415);
RAPHO_AT(mix.mix_product_type, 631);
RAPHO_AT(mix.fusion_width, 632);
RAPHO_AT(mix.fusion_height, 634);
RAPHO_AT(mix.pip_left_up_point, 636);
RAPHO_AT(mix.pip_right_down_point, 640);
RAPHO_AT(mix.reserved, 644);
RAPHO_AT(ins.work_mode, 662);
RAPHO_AT(ins.integral_time, 663);
RAPHO_AT(ins.integral_time_hdr, 667);
RAPHO_AT(ins.gain_state, 671);
RAPHO_AT(ins.temp_control_enable, 672);
RAPHO_AT(ins.current_device_temp, 673);
RAPHO_AT(ins.reserved, 677);
RAPHO_AT(isotherm.isothermal_max, 694);
RAPHO_AT(isotherm.isothermal_min, 698);
RAPHO_AT(isotherm.chroma_bar_max, 702);
RAPHO_AT(isotherm.chroma_bar_min, 706);
RAPHO_AT(isotherm.magnification, 710);
RAPHO_AT(isotherm.isotherm_switch, 715);
RAPHO_AT(camera.ir_manufacturer, 726);
RAPHO_AT(camera.ir_desc, 790);
RAPHO_AT(camera.ir_pn, 854);
RAPHO_AT(camera.ir_sn, 918);
RAPHO_AT(camera.ir_fw_version, 982);
RAPHO_AT(camera.ir_aperture_value, 1046);
RAPHO_AT(camera.ir_focal_len, 1050);
RAPHO_AT(camera.vl_manufacturer, 1110);
RAPHO_AT(camera.vl_desc, 1174);
RAPHO_AT(camera.vl_pn, 1238);
RAPHO_AT(camera.vl_sn, 1302);
RAPHO_AT(camera.vl_fw_version, 1366);
RAPHO_AT(camera.vl_aperture_value, 1430);
RAPHO_AT(camera.vl_focal_len, 1434);
RAPHO_AT(camera.reserved1, 1438);

#define RAPHO_NODE_AT(field, off) RAPHO_STATIC_ASSERT(offsetof(Rapho_MeasureNode_t, field) == (off), #field)
RAPHO_NODE_AT(label, 1);
RAPHO_NODE_AT(x1, 65);
RAPHO_NODE_AT(y2_pr_r2, 71);
RAPHO_NODE_AT(dist, 73);
RAPHO_NODE_AT(avg_temp, 93);
RAPHO_NODE_AT(max_temp_x, 97);
RAPHO_NODE_AT(min_temp_y, 103);
RAPHO_NODE_AT(reserved, 105);
RAPHO_NODE_AT(next, 128);
