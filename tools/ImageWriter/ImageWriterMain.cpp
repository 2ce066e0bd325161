// orbel-image-writer: writes firmware images (good or deliberately damaged) for manual runs.
#include "tools/ImageWriter/ImageWriterCommandLine.h"

int main(int argc, char** argv)
{
    return RunImageWriterCommandLine(argc, argv);
}
