#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/data/GameTables.h"

namespace pugi {
class xml_document;
}

namespace vandri {

class Compressor;

// The readers that fill the tables from game answers and catalogues. They throw AnswerError
// when a required element is missing; what they wrote before stays.

// The GBK bytes a prop's and a gift's name may take; longer names are cut.
inline constexpr std::size_t kPropNameBytes = 20;
inline constexpr std::size_t kGiftNameBytes = 30;

// The card catalogue: `theme`, `card` and `comb` children (names matched exactly).
void FillCardCatalogue(const pugi::xml_document& doc, GameTables& tables);
// Props: every child element of the root; also the drop-down UserProps.
void FillProps(const pugi::xml_document& doc, GameTables& tables);
// The maker's gift list: `gift` and `theme` children (names matched exactly).
void FillGifts(const pugi::xml_document& doc, GameTables& tables);
// The same from the served text: a text that is no XML throws TransportError, as an answer
// that is none does, with the tables untouched. The catalogue is read in one pass straight from
// the text when it has the usual shape.
void ReadCardCatalogue(const std::string& text, GameTables& tables);
// The same from a text handed over, which the read frees as soon as it has what it needs (before
// the tables' indexes are made) and parses in place when it needs the document: the largest
// answer the game sends is never held twice.
void ReadCardCatalogue(std::string&& text, GameTables& tables);
// The same from the body as it was sent (`encoding` its Content-Encoding), decoded piece by piece
// as the one pass reads it, so that the decoded text is never held whole; a catalogue of another
// shape is decoded whole for the document reader. A body that does not decode throws
// TransportError as Compressor::Decode does, the tables untouched.
void ReadCardCatalogue(std::string_view body, std::string_view encoding,
                       const Compressor& compressor, GameTables& tables);
void ReadProps(const std::string& text, GameTables& tables);
void ReadGifts(const std::string& text, GameTables& tables);
// The friends list `User`, the player's own number left out.
void FillFriends(const pugi::xml_document& doc, const std::string& uin, GameTables& tables);

}  // namespace vandri
