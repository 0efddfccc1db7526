# The models beside the bid and its units, and those that stay in the installation.

model FuncData
    database BusinessDB
    table BidNode
        use Node
        # They decide which reports a unit gets.
        int EstiType
        [settlement] int JS_HTType
        text ReportAttributes ReportIDs ReportFolderIDs ReportMacroIDs
    use Reports
    # How the user last left the editor's windows.
    table Desktop
        text Name Content

model Config
    database BusinessDB
    table ConfigItem
        text Name Value

group IndexNode
    key BidNodeID
    int PID NodeType EstiType JS_HTType CalcInfoDictID
    text GUID NodeName _NodeName
    float Amount FloorArea

model Index
    database DB
    table Option
        property
        int CalcInfoDictID
    table BidNode
        use IndexNode
    table HTWBidNode
        use IndexNode
        int PrjBidNodeID
    table TradeTypeDict IndexTrade
        text Code Description
        row {"Code": "JZ", "Description": "建筑工程"}
        row {"Code": "AZ", "Description": "安装工程"}
    table IndexFee
        text Code Description
        row {"Code": "FBFXHJ", "Description": "分部分项合计"}
        row {"Code": "CSXMHJ", "Description": "措施项目合计"}
        row {"Code": "QTXMHJ", "Description": "其他项目合计"}
    table EconomyIndex
        text Code Description Unit
        row {"Code": "DFZJ", "Description": "单方造价", "Unit": "元/m2"}
    table QuantityIndex
        text Code Description Unit
        row {"Code": "HNT", "Description": "混凝土含量", "Unit": "m3/m2"}
    table ResourceIndex
        text Code Description Unit
        row {"Code": "GJ", "Description": "钢筋用量", "Unit": "kg/m2"}
    # The codes that count towards an index.
    table BQIndexDetail NormIndexDetail
        int QuantityIndexID
        text Code
    table ResourceIndexDetail
        int ResourceIndexID
        text Code

# The documents that back the auditor's changes; Description is a document's file name.
model Basis
    database BusinessDB
    table AuditingBasis
        text Description
        int FileCount
    table AuditingBasisDetail
        owner AuditingBasisID AuditingBasis
        int BidNodeID

# The fields that may be carried from one side of an audit to the other, for each way of pricing.
model TransSSSD
    database BQEstiDB
    table TransField
        text TableName FieldName
        row {"TableName": "FBFXBQItem", "FieldName": "Quantity"}
        row {"TableName": "FBFXBQItem", "FieldName": "Rate"}
        row {"TableName": "FBFXBQItem", "FieldName": "Amount"}
    database NormEstiDB
    table TransField
        text TableName FieldName
        row {"TableName": "FBFXNormItem", "FieldName": "Quantity"}
        row {"TableName": "FBFXNormItem", "FieldName": "Rate"}
        row {"TableName": "FBFXNormItem", "FieldName": "Amount"}

# The cost analysis: one row for each node of a bid.
model BidCost
    database BusinessDB
    table BidCost
        key BidNodeID
        tree
        int NodeType
        text NodeName
        float Amount
        own float _SS_Amount DeltaAmount

# The working copy in which a bid's resources are edited.
model BidResource
    database BusinessDB
    table Resource
        use Resource
        int BidNodeID JobResID
        nested ResourceDetail
            int BidNodeID JobResID
            use ResourceValues
    table ResCompare
        refers ResID Resource
        text Code Description
        float MarketRate

model GrossRateTypes
    database BusinessDB
    use GrossRateTypes

# How the landed price of imported equipment is built up.
model EquipmentCalculator
    database BusinessDB
    table ForeignEquipmentDetailTpl
        use ForeignEquipmentLine
        row {"SeqNo": "1", "Code": "FOB", "Description": "离岸价"}
        row {"SeqNo": "2", "Code": "GJYF", "Description": "国际运费", "BaseAmountRemark": "离岸价", "CostRatio": 6}
        row {"SeqNo": "3", "Code": "BXF", "Description": "运输保险费", "BaseAmountRemark": "离岸价+国际运费", "CostRatio": 0.35}
        row {"SeqNo": "4", "Code": "GS", "Description": "关税", "BaseAmountRemark": "到岸价", "CostRatio": 10}
        row {"SeqNo": "5", "Code": "ZZS", "Description": "增值税", "BaseAmountRemark": "到岸价+关税", "CostRatio": 13}
