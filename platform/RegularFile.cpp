#include "platform/RegularFile.h"

#include <ext/stdio_filebuf.h>

namespace tarnwood {

// A stream buffer over the open FILE; it leaves closing it to RegularFile.
struct RegularFile::StreamBuffer : __gnu_cxx::stdio_filebuf<char> {
    explicit StreamBuffer(std::FILE* file) : stdio_filebuf(file, std::ios::in | std::ios::binary) {}
};

RegularFile::RegularFile(const std::string& path)
{
    file = OpenRegular(path, why, size);
}

RegularFile::~RegularFile()
{
    // The stream buffer goes before the FILE it reads.
    in.reset();
    buffer.reset();
    if (file != nullptr)
        std::fclose(file);
}

std::istream& RegularFile::In()
{
    if (!in) {
        if (file != nullptr)
            buffer = std::make_unique<StreamBuffer>(file);
        in = std::make_unique<std::istream>(buffer.get());
        if (!buffer)
            in->setstate(std::ios::badbit);
    }
    return *in;
}

}
