// The layout layer for PDF documents, in one include: blocks (text, boxes, rows and columns,
// tables, images, QR codes, paths) laid out on pages of a Document.
#pragma once

#include "platform/pdf/pdf_block.h"
#include "platform/pdf/pdf_box.h"
#include "platform/pdf/pdf_document.h"
#include "platform/pdf/pdf_flex.h"
#include "platform/pdf/pdf_geometry.h"
#include "platform/pdf/pdf_image.h"
#include "platform/pdf/pdf_table.h"
#include "platform/pdf/pdf_text.h"
