// The page file reader: header, offset and length tables, the pad-byte rule that keeps sprite pages
// and the sound-info page 2-byte aligned, and the digitized-sound list of the sound-info page.
#include "data/page_file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "data/cache.h"
#include "data/compression.h"
#include "frame/quit.h"
#include "frame/startup.h"

int ChunksInFile = 0;
int PMSpriteStart = 0;
int PMSoundStart = 0;
bool PMSoundInfoPagePadded = false;
uint8_t *PMPageData = nullptr;
uint32_t PMPageDataSize = 0;
uint8_t **PMPages = nullptr;

// The whole file while PM_Startup lays it out; emptied again before PM_Startup returns (a Quit in
// between leaves it for the next start-up or PM_Shutdown to release).
static std::vector<uint8_t> fileImage;

// The u16 / u32 at byte `at` of the file image (the caller checks the bound).
static uint16_t ImageWord(size_t at)
{
    return LittleWord(fileImage.data() + at);
}

static uint32_t ImageLong(size_t at)
{
    return LittleLong(fileImage.data() + at);
}

static void ReleaseFileImage()
{
    std::vector<uint8_t>().swap(fileImage);
}

// Name of the page file as opened, for messages.
static char pagefilename[32] = "vswap";

const char *PM_FileName()
{
    return pagefilename;
}

void PM_Startup()
{
    const char *name = pagefilename;
    snprintf(pagefilename, sizeof pagefilename, "vswap.%s", extension);

    PM_Shutdown();
    int handle = CAL_OpenFile(name);
    if (handle < 0)
        CA_CannotOpen(name);
    int64_t size = CAL_FileSize(handle);
    // GUARD: the offsets are 32-bit; a file they cannot address is refused.
    if (size < 0 || size > 0x7FFFFFFF)
    {
        CAL_CloseFile(&handle);
        Quit("%s: cannot take the file size", name);
    }
    try
    {
        fileImage.resize((size_t)size);
    }
    catch (...)
    {
        CAL_CloseFile(&handle);
        QUIT_OUT_OF_MEMORY();
    }
    bool read = CAL_ReadAt(handle, 0, fileImage.data(), (size_t)size);
    CAL_CloseFile(&handle);
    if (!read)
        Quit("%s: read error", name);
    const uint32_t filesize = (uint32_t)size;

    // GUARD: a file too short for its three header words.
    if (filesize < 6)
        Quit("%s is damaged: %u bytes are too few for the page header", name, filesize);
    const int count = ImageWord(0);
    const int spritestart = ImageWord(2);
    const int soundstart = ImageWord(4);
    // GUARD: the page classes must follow each other in order and leave room for the sound-info
    // page, or the getters would hand out pages of the wrong class.
    if (count < 1 || spritestart > soundstart || soundstart > count - 1)
        Quit("%s is damaged: page count %i, sprite start %i and sound start %i contradict each other",
             name, count, spritestart, soundstart);
    const uint32_t tablesend = 6 + 6 * (uint32_t)count;
    // GUARD: the offset and length tables must lie inside the file.
    if (tablesend > filesize)
        Quit("%s is damaged: %u bytes are too few for the tables of %i pages", name, filesize, count);

    std::vector<uint32_t> offsets(count + 1);
    std::vector<uint32_t> bytes(count);
    for (int i = 0; i < count; i++)
        offsets[i] = ImageLong(6 + 4 * (size_t)i);
    offsets[count] = filesize;
    const uint32_t datastart = offsets[0];

    for (int i = 0; i < count; i++)
    {
        uint32_t offset = offsets[i];
        // GUARD: besides the range check of the format, an offset inside the header tables is
        // refused (the page would be read from the tables themselves).
        if (offset != 0 && (offset < datastart || offset >= filesize || offset < tablesend))
            Quit("%s: Illegal page offset for page %i: %u (filesize: %u)", name, i, offset, filesize);
    }

    // Byte counts, and the layout check: every stored page lies inside the file and begins at or
    // after the end of the stored page before it.
    uint32_t previousend = tablesend;
    int previouspage = -1;
    for (int i = 0; i < count; i++)
    {
        uint32_t offset = offsets[i];
        if (offset == 0)
            continue;
        uint32_t next = offsets[i + 1];
        uint32_t pagebytes;
        if (next != 0)
        {
            // GUARD: pages not stored in index order would give a negative byte count.
            if (next < offset)
                Quit("%s is damaged: page %i is stored before page %i (pages out of order)", name, i + 1, i);
            pagebytes = next - offset;
        }
        else
        {
            pagebytes = ImageWord(tablesend - 2 * (size_t)count + 2 * (size_t)i);
            // GUARD: a stored length that runs past the end of the file.
            if (pagebytes > filesize - offset)
                Quit("%s is damaged: page %i (%u bytes at %u) runs past the end of the file (%u bytes)",
                     name, i, pagebytes, offset, filesize);
        }
        // GUARD: overlapping pages, or pages out of order.
        if (offset < previousend)
            Quit("%s is damaged: page %i overlaps page %i or is out of order", name, i, previouspage);
        bytes[i] = pagebytes;
        previousend = offset + pagebytes;
        previouspage = i;
    }

    // The pad count of the format: a sprite page, or the last page, at an odd distance from page 0
    // (counting the pads before it) gets one zero byte in front of it in memory.
    uint32_t pads = 0;
    for (int i = spritestart; i < soundstart; i++)
        if (offsets[i] != 0 && ((offsets[i] - datastart + pads) & 1))
            pads++;
    if (((offsets[count - 1] - datastart + pads) & 1))
        pads++;

    // The walk below may insert more pads than the count above when sprite pages are empty; the block
    // is never smaller than the walk needs.
    uint32_t walked = 0;
    for (int i = 0; i < count; i++)
    {
        if ((i >= spritestart && i < soundstart) || i == count - 1)
            walked += walked & 1;
        if (offsets[i] != 0)
            walked += bytes[i];
    }
    // GUARD: the block is sized by whichever is larger, the format's count or the walk.
    uint32_t blocksize = (filesize - datastart) + pads;
    if (walked > blocksize)
        blocksize = walked;

    PMPageData = (uint8_t *)CA_ALLOCATE(blocksize);
    PMPageDataSize = blocksize;
    PMPages = (uint8_t **)CA_ALLOCATE(sizeof(uint8_t *) * ((size_t)count + 1));
    ChunksInFile = count;
    PMSpriteStart = spritestart;
    PMSoundStart = soundstart;
    PMSoundInfoPagePadded = false;

    uint8_t *write = PMPageData;
    for (int i = 0; i < count; i++)
    {
        if ((i >= spritestart && i < soundstart) || i == count - 1)
        {
            if ((write - PMPageData) & 1)
            {
                *write++ = 0;
                if (i == count - 1)
                    PMSoundInfoPagePadded = true;
            }
        }
        PMPages[i] = write;
        if (offsets[i] == 0)
            continue;
        memcpy(write, fileImage.data() + offsets[i], bytes[i]);
        write += bytes[i];
    }
    PMPages[count] = write;
    // Anything of the block past the last page (left by gaps in the file) is zero.
    memset(write, 0, PMPageData + blocksize - write);
    ReleaseFileImage();
}

void PM_Shutdown()
{
    ReleaseFileImage();
    free(PMPages);
    PMPages = nullptr;
    free(PMPageData);
    PMPageData = nullptr;
    PMPageDataSize = 0;
    ChunksInFile = 0;
    PMSpriteStart = 0;
    PMSoundStart = 0;
    PMSoundInfoPagePadded = false;
}

int PM_ReadDigitizedSounds(PMDigitizedSound *list, int capacity)
{
    if (!PMPages || ChunksInFile < 1)
        return 0;
    const int infopage = ChunksInFile - 1;
    const uint8_t *info = PMPages[infopage];
    int count = (int)((PM_GetPageSize(infopage) / 4) & 0xFFFF);

    for (int i = 0; i < count; i++)
    {
        const uint8_t *entry = info + 4 * i;
        int firstpage = entry[0] | (entry[1] << 8);
        uint32_t storedlength = (uint32_t)(entry[2] | (entry[3] << 8));
        // GUARD: besides the format's end mark (a first page of n - 1 or more), an entry whose page is
        // not a sound page ends the list too, instead of naming a page outside the file.
        if (firstpage >= infopage || PMSoundStart + firstpage >= infopage)
        {
            count = i;
            break;
        }
        int endpage = infopage;
        if (i + 1 < count)
        {
            const uint8_t *next = entry + 4;
            int nextpage = next[0] | (next[1] << 8);
            endpage = PMSoundStart + nextpage;
            if (nextpage == 0 || endpage > infopage)
                endpage = infopage;
        }
        uint32_t sum = 0;
        for (int page = PMSoundStart + firstpage; page < endpage; page++)
            sum += PM_GetPageSize(page);
        // GUARD: the pad byte is taken off only when there is a byte to take (no wrap below 0).
        if (endpage == infopage && PMSoundInfoPagePadded && sum > 0)
            sum--;
        // Only the low 16 bits of the length are stored; a longer sound takes its high bits from the
        // page sizes, one 64 KiB step lower when the stored low half exceeds the sum's.
        if ((sum & 0xFFFF0000u) && (sum & 0xFFFFu) < storedlength)
            sum -= 0x10000;
        uint32_t length = (sum & 0xFFFF0000u) | storedlength;
        if (i < capacity)
        {
            list[i].firstpage = firstpage;
            list[i].length = (int32_t)length;
        }
    }
    return count;
}
