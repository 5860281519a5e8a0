/*
 * Defines the extension lists that sort a dropped file into torrent, image, audio or video. Each
 * array's size must equal its count of initializers and match its declaration in the header. A
 * larger size would leave trailing null entries.
 */
#include "discovery/MediaExtensions.h"

const std::array<const char*, 1> TorrentExtensions = {"torrent"};

const std::array<const char*, 21> ImageExtensions = {
    "bmp", "gif", "ico", "jpe", "jpeg", "jpg", "pcx", "pct", "pict", "png", "tif",
    "tiff", "xbm", "xpm", "jp2", "pcd", "pnm", "qti", "qtif", "svg", "ppm",
};

// Here "aif", "aiff" and "wav" each appear twice, which counts toward the 32 entries.
const std::array<const char*, 32> AudioExtensions = {
    "mp3", "mpa", "ogg", "ra", "ram", "wav", "wma", "mka", "ape", "mp1", "m4a",
    "m4p", "pcm", "lpcm", "dts", "ac3", "flac", "au", "aif", "aiff", "aac", "3gp",
    "3g2", "aif", "aiff", "rmi", "wav", "wpl", "pls", "asx", "wax", "m3u",
};

const std::array<const char*, 38> VideoExtensions = {
    "dat", "dvr-ms", "iso", "m1v", "m2p", "m2t", "m2v", "mp2", "mpe", "mpeg",
    "mpeg2", "mpg", "mpg2", "ts", "vob", "m2ts", "tts", "m4v", "mp4", "avi",
    "divx", "mjpeg", "mjpg", "mov", "qt", "rmvb", "rm", "ogm", "mkv", "asf",
    "wmv", "mts", "flv", "3gp", "srt", "ssa", "idx", "sub",
};
