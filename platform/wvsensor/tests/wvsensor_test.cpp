/*
 * Checks the life of both tables: created with empty slots, deleted with the caller's pointer
 * reset to null, and null arguments refused.
 */
#include "wvsensor.h"

#include <gtest/gtest.h>

TEST(WvSensor, TablesAreCreatedEmptyAndDeletedToNull)
{
    // Starts from a non-null junk pointer to show that create overwrites the variable without
    // reading what it held.
    ir_control_handle *control = reinterpret_cast<ir_control_handle *>(1);
    ASSERT_EQ(ir_control_handle_create(&control), 0);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->handle, nullptr);
    EXPECT_EQ(control->device_open, nullptr);
    EXPECT_EQ(control->command_channel_get, nullptr);
    EXPECT_EQ(ir_control_handle_delete(&control), 0);
    EXPECT_EQ(control, nullptr);

    ir_video_handle *video = nullptr;
    ASSERT_EQ(ir_video_handle_create(&video), 0);
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->frame_get, nullptr);
    EXPECT_EQ(video->camera_close, nullptr);
    EXPECT_EQ(ir_video_handle_delete(&video), 0);
    EXPECT_EQ(video, nullptr);
}

TEST(WvSensor, NullArgumentsAreRefused)
{
    EXPECT_EQ(ir_control_handle_create(nullptr), -1);
    EXPECT_EQ(ir_video_handle_create(nullptr), -1);
    EXPECT_EQ(ir_control_handle_delete(nullptr), -1);
    EXPECT_EQ(ir_video_handle_delete(nullptr), -1);
    ir_video_handle *none = nullptr;
    // A null table is fine, unlike a null address of the variable, so a second delete does no
    // harm.
    EXPECT_EQ(ir_video_handle_delete(&none), 0);
    EXPECT_NE(wvsensor_version(), nullptr);
}
