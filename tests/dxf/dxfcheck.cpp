// The check of run.sh's DXF test (not a test by itself): imports a DXF
// file as the converter does and reads the Quon drawing written from it,
// and answers 0 when the drawing reads back equal (the import's layers,
// sheets, paper, figures) and of the equipment kind given, 1 otherwise.
//   dxfcheck DXF QNS KIND
#include <windows.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <float.h>
#include "NXBCNV/bcnv.h"
#include "NXBCNV/bcnvdxf.h"
#include "NXBCOMMN/BGB_CZum.h"
#include "NXBDRIVE/bfig.h"
#include "NXBZLINK/bzl.h"

namespace {

bool Same(const B_FigNode* a, const B_FigNode* b)
{
    for (; a && b; a = a->next, b = b->next)
        if (a->kind != b->kind || a->geom != b->geom || a->text != b->text ||
            memcmp(&a->attr, &b->attr, sizeof(a->attr)) != 0 || !Same(a->child, b->child)) {
            return false;
        }
    return !a && !b;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        fprintf(stderr, "dxfcheck DXF QNS KIND\n");
        return 2;
    }
    // the floating-point state of the program's documents, whose import made the drawing
    _control87(0x9001F, 0xFFFFFFFF);
    BGB_CZum* a = bgbZumNew();
    BGB_CZum* b = bgbZumNew();
    if (bcnvImport(BCNV_IMPORT_DXF, argv[1], a, nullptr, nullptr) != 0) {
        fprintf(stderr, "dxfcheck: %s was not imported\n", argv[1]);
        return 1;
    }
    if (bzlZumRead(argv[2], b, 1) != 1) {
        fprintf(stderr, "dxfcheck: %s cannot be read\n", argv[2]);
        return 1;
    }
    const char* why = nullptr;
    if (b->GetEquipKind() != atoi(argv[3])) why = "equipment kind";
    else {
        // every layer of the import reads back as it was; the drawing may hold
        // more (an equipment's own layers, when the program ran that equipment)
        for (int k = 0; k < BGB_LAYER_KEYS && !why; ++k) {
            WORD key = bgbLayerKey(k / BGB_LAYER_SUBCOUNT, k % BGB_LAYER_SUBCOUNT);
            if (*a->GetLayerName(key) &&
                (strcmp(a->GetLayerName(key), b->GetLayerName(key)) || a->GetLayerSts(key) != b->GetLayerSts(key)))
                why = "layers";
        }
        if (a->GetCurrentLayer() != b->GetCurrentLayer()) why = "current layer";
    }
    if (!why && a->GetSheetCount() != b->GetSheetCount()) why = "sheets";
    if (!why && (a->GetZumenScale().denom != b->GetZumenScale().denom || a->GetPaperSize() != b->GetPaperSize()))
        why = "paper";
    if (!why && bfigCountFigures(a) == 0) why = "figures (there are none)";
    for (int i = 0; !why && i < a->GetSheetCount(); ++i)
        if (!Same((const B_FigNode*)a->GetSheetAt(i)->GetFirstTop(), (const B_FigNode*)b->GetSheetAt(i)->GetFirstTop()))
            why = "figures";
    if (why) {
        fprintf(stderr, "dxfcheck: %s and %s differ in their %s\n", argv[1], argv[2], why);
        return 1;
    }
    printf("dxfcheck: %s reads back equal (%lu figures)\n", argv[2], (unsigned long)bfigCountFigures(b));
    return 0;
}
