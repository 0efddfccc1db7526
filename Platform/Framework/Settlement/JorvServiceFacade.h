#pragma once

#include "QuillServiceFacade.h"

/// The settlement product's facade, whose units are of several kinds.
class JorvServiceFacade : public QuillBaseServiceFacade
{
public:
    using QuillBaseServiceFacade::QuillBaseServiceFacade;

    /// By the node's `JS_HTType`. A unit without a node is under no contract; a node without the field is a budget's.
    IQuillJobService* createJobService(VelaRecord jobNode, IQuillService* owner) override;

    virtual IQuillJobService* createHTWJobService(VelaRecord jobNode, IQuillService* owner) = 0;
    virtual IQuillJobService* createHTNJobService(VelaRecord jobNode, IQuillService* owner) = 0;
    virtual IQuillJobService* createYSJobService(VelaRecord jobNode, IQuillService* owner) = 0;
};
