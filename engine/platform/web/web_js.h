// The functions of web_library.js and web_http.js, as C++ calls them. Strings and
// buffers they return are malloc'd and belong to the caller (see takeString).
#pragma once

#include <string>

extern "C" {
char* petals_web_take_note();
char* petals_web_take_notice();
int petals_web_query_count();
char* petals_web_query_part(int index, int value);
char* petals_web_origin();
void petals_web_show_message(const char* text);
int petals_web_online();
void petals_web_store_files();
int petals_web_fullscreen();
int petals_web_png_start(const void* pixels, int w, int h, int pitch, const char* path);
int petals_web_png_state(int handle);
char* petals_web_png_error(int handle);
void petals_web_png_forget(int handle);
void petals_web_open(const char* address);
void petals_web_share(const char* path, const char* name, const char* link);
void petals_web_http_start(int id, int image, const char* url, const char* body, int totalMs,
                           int lowSpeedBytes, int lowSpeedSeconds, int cap, double picturePixels);
int petals_web_http_next();
int petals_web_http_outcome(int id, int* status, int* bytes);
char* petals_web_http_error(int id, int note);
unsigned char* petals_web_http_body(int id, int* length);
unsigned char* petals_web_http_picture(int id, int* w, int* h);
void petals_web_http_forget(int id);
void petals_web_http_cancel_all();
}

namespace engine::web {

// The text of a C string from the library, which it frees; "" for null.
std::string takeString(char* text);

}  // namespace engine::web
