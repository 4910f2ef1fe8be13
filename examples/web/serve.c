/* Answers one HTTP request on standard input and output with a file of the
   embedded folder site/, sent as the gzip stream it is embedded as. */
#include "kormelt/site.h"

#include <stdio.h>
#include <string.h>

static const char *type_of(const char *path)
{
    static const char *const types[][2] = {
        {".html", "text/html; charset=utf-8"}, {".css", "text/css"}, {".js", "text/javascript"}};
    const char *dot = strrchr(path, '.');
    size_t i;
    for (i = 0; dot != NULL && i < sizeof types / sizeof types[0]; ++i)
        if (strcmp(dot, types[i][0]) == 0)
            return types[i][1];
    return "application/octet-stream";
}

int main(void)
{
    char request[1024], path[1024];
    const struct kormelt_file *file = NULL;
    if (fgets(request, sizeof request, stdin) != NULL && sscanf(request, "GET %1023s", path) == 1 && path[0] == '/')
        file = site_find(path[1] != '\0' ? path + 1 : "index.html");
    if (file == NULL)
        fputs("HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n", stdout);
    else {
        printf("HTTP/1.0 200 OK\r\nContent-Type: %s\r\nContent-Encoding: gzip\r\nContent-Length: %lu\r\n\r\n",
               type_of(file->path), (unsigned long)file->size);
        fwrite(file->data, 1, file->size, stdout);
    }
    return fflush(stdout) == 0 ? 0 : 1;
}
