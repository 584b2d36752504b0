#include "engines/camera_source.h"

GstElement* CreateFirstCameraSource()
{
    GstDeviceMonitor* monitor = gst_device_monitor_new();
    gst_device_monitor_add_filter(monitor, "Video/Source", nullptr);
    GstElement* source = nullptr;
    // Starting probes the providers once; the list is read right away.
    if (gst_device_monitor_start(monitor)) {
        GList* devices = gst_device_monitor_get_devices(monitor);
        // Only the first listed device is used. The list and its device references are freed in
        // either case.
        if (devices)
            source = gst_device_create_element(GST_DEVICE(devices->data), nullptr);
        g_list_free_full(devices, gst_object_unref);
        gst_device_monitor_stop(monitor);
    }
    gst_object_unref(monitor);
    return source;
}

GstElement* CreateBlackStandInSource()
{
    GstElement* source = gst_element_factory_make("videotestsrc", nullptr);
    if (source) {
        g_object_set(source, "is-live", TRUE, nullptr);
        gst_util_set_object_arg(G_OBJECT(source), "pattern", "black");
    }
    return source;
}
